#pragma once
// The App library keeps its symbols to itself (hidden visibility), which spares the dynamic loader tens
// of thousands of symbol look-ups at every start; what the host program calls is marked with this.
#define VORLEN_APP_EXPORT __attribute__((visibility("default")))
