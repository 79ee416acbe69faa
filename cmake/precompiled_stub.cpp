// The object file of a precompiled-header producer; the header is its only work.
