#!/usr/bin/env python3
"""Lists the headers under app/ that no other file of the app includes: a piece built only for its own
test shows here. A header's own source file (same folder, same name) does not count as a user; the
runner, which hosts the app library, and the code the record generator writes do."""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
# The generator writes its includes inside string literals.
GENERATED_INCLUDE = re.compile(r'#include "([^"]+)"')

# Headers without a user in the app that are still to be wired or removed, by what they hold; an entry
# that gains a user must leave this list, and no header may join it unnoticed.
KNOWN = {
    'account/wechat_app_auth.h': "the WeChat app's authorisation through its SDK bridge",
    'client/streams/stream_results.h': "a stream's single-item results",
    'frame/values/canvas_grid.h': "the flow canvas's grid line positions",
    'frame/values/list_equality.h': 'element-wise list equality',
    'frame/values/solution_flow_scope.h': 'whether a flow belongs to a scope',
    'frame/views/app_root_scope.h': 'the top of the view tree over the root container',
    'protocol/runtime/module_protocol.h': "a sign-in module's own protocol",
    'protocol/sync_ops.h': 'the operations the sync needs beyond the records',
}
SOURCES = ('.h', '.hpp', '.cpp', '.cc', '.mm')


def app_files(app):
    for folder, _, names in os.walk(app):
        for name in names:
            if name.endswith(SOURCES):
                yield os.path.normpath(os.path.join(folder, name))


def unused_headers(root):
    app = os.path.join(root, 'app')
    files = sorted(app_files(app))
    users_outside = sorted(app_files(os.path.join(root, 'runner')))
    headers = [f for f in files if f.endswith(('.h', '.hpp'))]
    # Each include, resolved against the includer's folder, and as written (the include roots are app/
    # and some target folders, so the written path is matched as a tail of the header's path).
    users = {h: set() for h in headers}
    by_tail = {}
    for h in headers:
        parts = os.path.relpath(h, app).split(os.sep)
        for i in range(len(parts)):
            by_tail.setdefault('/'.join(parts[i:]), []).append(h)
    generator = os.path.join(root, 'tools', 'generator')
    generated = [os.path.join(generator, n) for n in sorted(os.listdir(generator)) if n.endswith('.py')]
    for f in files + users_outside + generated:
        with open(f, encoding='utf-8', errors='replace') as text:
            pattern = GENERATED_INCLUDE if f.endswith('.py') else INCLUDE
            included = pattern.findall(text.read())
        for written in included:
            local = os.path.normpath(os.path.join(os.path.dirname(f), written))
            # Generated code lands in the build tree with app/protocol on its include path.
            if f in generated:
                local = os.path.normpath(os.path.join(app, 'protocol', written))
            if local in users:
                users[local].add(f)
                continue
            for h in by_tail.get(os.path.normpath(written).replace(os.sep, '/'), []):
                users[h].add(f)
    unused = []
    for h, by in users.items():
        stem = os.path.splitext(h)[0]
        others = [f for f in by if f != h and os.path.splitext(f)[0] != stem]
        if not others:
            unused.append(os.path.relpath(h, app))
    return sorted(unused)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..')
    unused = unused_headers(os.path.normpath(root))
    faults = [f'app/{h}: no other file of the app includes it' for h in unused if h not in KNOWN]
    faults += [f'app/{h}: now included, take it off the known list' for h in KNOWN if h not in unused]
    for h in unused:
        if h in KNOWN:
            print(f'known: app/{h} ({KNOWN[h]})')
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
