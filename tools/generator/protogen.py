#!/usr/bin/env python3
"""Generates the C++ wire records, enumerations, shapes and class-name tables from schema files.

Usage: protogen.py OUTDIR SCHEMA...

Also writes class_fixtures.json: a minimal valid JSON form of every main-table class, for tests.

Schema language (one file per group of records; see docs/records.md):

    # comment
    record Name [module=auth_sms_core] [text]
      field Type[?] [default=EXPR] [read=EXPR|read=default] [secret]
      copy *            every field replaceable
      copy f1 f2        only these fields replaceable (others copied deeply)
      copy -            a plain deep copy
    enum Name [module=...] [fallback=member]
      member member ...
    shapes
      list Type [nullable]
      map Type

Types: int double bool String DateTime Uuid Duration ByteData Uri BigInt Json any, record and enum
names, List<T>, Map<T> (text keys). A trailing ? makes the field optional.

Every record gets debugString(); a `secret` field shows as "<redacted>" there and in toString().
"""
import json
import os
import re
import sys

BASE = {
    'int': 'qint64', 'double': 'double', 'bool': 'bool', 'String': 'QString', 'DateTime': 'Timestamp',
    'Uuid': 'Uuid', 'Duration': 'Duration', 'ByteData': 'QByteArray', 'Uri': 'QUrl', 'BigInt': 'BigInt',
    'Json': 'Json', 'any': 'ProtocolValue',
}
MODULES = {
    'main': 'main', 'auth_core': 'authCore', 'auth_idp': 'authIdp', 'auth_sms_core': 'smsCore',
    'auth_sms_hash': 'smsHash', 'auth_sms_crypto': 'smsCrypto', 'auth_wechat_core': 'wechatCore',
}
CPP_KEYWORDS = set('''alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t
char16_t char32_t class compl concept const consteval constexpr constinit const_cast continue co_await
co_return co_yield decltype default delete do double dynamic_cast else enum explicit export extern false
float for friend goto if inline int long mutable namespace new noexcept not not_eq nullptr operator or
or_eq private protected public register reinterpret_cast requires return short signed sizeof static
static_assert static_cast struct switch template this thread_local throw true try typedef typeid typename
union unsigned using virtual void volatile wchar_t while xor xor_eq NULL signals slots emit foreach'''.split())


class SchemaError(Exception):
    pass


def ident(name):
    return name + '_' if name in CPP_KEYWORDS else name


class Field:
    def __init__(self, name, type_text, optional, default, read, secret, where):
        self.name, self.type_text, self.optional = name, type_text, optional
        self.default, self.read, self.secret, self.where = default, read, secret, where
        self.cpp = ident(name)


class Record:
    def __init__(self, name, module, text, where, group):
        self.name, self.module, self.text, self.where, self.group = name, module, text, where, group
        self.fields = []
        self.copy = None  # None: no copyWith; list of replaceable field names


class Enum:
    def __init__(self, name, module, fallback, where, group):
        self.name, self.module, self.fallback, self.where, self.group = name, module, fallback, where, group
        self.members = []


def parse_type(text):
    m = re.fullmatch(r'(List|Map)<(.+)>', text)
    if m:
        return (m.group(1), parse_type(m.group(2)))
    return text


def parse(paths):
    records, enums, shapes, order = {}, {}, [], []
    for path in paths:
        group = os.path.splitext(os.path.basename(path))[0]
        current = None
        in_shapes = False
        with open(path, encoding='utf-8') as f:
            for lineno, raw in enumerate(f, 1):
                where = f'{path}:{lineno}'
                line = raw.split('#', 1)[0].rstrip()
                if not line.strip():
                    continue
                indented = line[0] in ' \t'
                words = line.split()
                if not indented:
                    in_shapes = False
                    kind, name, opts = words[0], (words[1] if len(words) > 1 else None), words[2:]
                    if kind == 'shapes':
                        in_shapes, current = True, None
                        continue
                    if not name:
                        raise SchemaError(f'{where}: missing name')
                    if name in records or name in enums:
                        raise SchemaError(f'{where}: {name} declared twice')
                    module, fallback, text = 'main', None, False
                    for o in opts:
                        if o.startswith('module='):
                            module = o[7:]
                            if module not in MODULES:
                                raise SchemaError(f'{where}: unknown module {module}')
                        elif o.startswith('fallback='):
                            fallback = o[9:]
                        elif o == 'text':
                            text = True
                        else:
                            raise SchemaError(f'{where}: unknown option {o}')
                    if kind == 'record':
                        current = Record(name, module, text, where, group)
                        records[name] = current
                    elif kind == 'enum':
                        current = Enum(name, module, fallback, where, group)
                        enums[name] = current
                    else:
                        raise SchemaError(f'{where}: expected record, enum or shapes')
                    order.append(name)
                    continue
                if in_shapes:
                    if words[0] not in ('list', 'map') or len(words) < 2:
                        raise SchemaError(f'{where}: expected "list T [nullable]" or "map T"')
                    shapes.append((words[0], words[1], 'nullable' in words[2:], where))
                    continue
                if current is None:
                    raise SchemaError(f'{where}: indented line outside a declaration')
                if isinstance(current, Enum):
                    current.members.extend(words)
                    continue
                if words[0] == 'copy':
                    rest = words[1:]
                    if rest == ['*']:
                        current.copy = ['*']
                    elif rest == ['-']:
                        current.copy = []
                    else:
                        current.copy = rest
                    continue
                if len(words) < 2:
                    raise SchemaError(f'{where}: expected "name Type"')
                name, type_text = words[0], words[1]
                optional = type_text.endswith('?')
                if optional:
                    type_text = type_text[:-1]
                default = read = None
                secret = False
                for o in words[2:]:
                    if o.startswith('default='):
                        default = o[8:]
                    elif o.startswith('read='):
                        read = o[5:]
                    elif o == 'secret':
                        secret = True
                    else:
                        raise SchemaError(f'{where}: unknown field option {o}')
                if read == 'default':
                    read = default
                current.fields.append(Field(name, parse_type(type_text), optional, default, read, secret, where))
    return records, enums, shapes, order


class Gen:
    def __init__(self, records, enums, shapes, order):
        self.records, self.enums, self.shapes, self.order = records, enums, shapes, order
        for r in records.values():
            names = [f.name for f in r.fields]
            if len(set(names)) != len(names):
                raise SchemaError(f'{r.where}: duplicate field in {r.name}')
            for f in r.fields:
                self.check_type(f.type_text, f.where)
            if r.copy and r.copy != ['*']:
                for n in r.copy:
                    if n not in names:
                        raise SchemaError(f'{r.where}: copy names unknown field {n}')
        for e in enums.values():
            if not e.members:
                raise SchemaError(f'{e.where}: enum {e.name} has no members')
            if e.fallback and e.fallback not in e.members:
                raise SchemaError(f'{e.where}: fallback {e.fallback} is no member')
        for kind, t, _, where in shapes:
            self.check_type(t, where)

    def check_type(self, t, where):
        if isinstance(t, tuple):
            self.check_type(t[1], where)
        elif t not in BASE and t not in self.records and t not in self.enums:
            raise SchemaError(f'{where}: unknown type {t}')

    # C++ type of a value of type t (elements of lists hold records directly).
    def cpp_value(self, t):
        if isinstance(t, tuple):
            kind, inner = t
            return f'std::vector<{self.cpp_value(inner)}>' if kind == 'List' else f'OrderedMap<{self.cpp_value(inner)}>'
        return BASE.get(t, t)

    def is_record(self, t):
        return not isinstance(t, tuple) and t in self.records

    def member_type(self, f):
        t = f.type_text
        if self.is_record(t):
            return f'Box<{t}>'
        v = self.cpp_value(t)
        return f'std::optional<{v}>' if f.optional else v

    def change_type(self, f):
        t = f.type_text
        if self.is_record(t):
            return f'Patch<Box<{t}>>' if f.optional else f'std::optional<Box<{t}>>'
        v = self.cpp_value(t)
        return f'Patch<{v}>' if f.optional else f'std::optional<{v}>'

    def expr(self, f, text):
        if text == 'fresh':
            return 'generateUuidValue()'
        t = f.type_text
        if not isinstance(t, tuple) and t in self.enums and text in self.enums[t].members:
            return f'{t}::{ident(text)}'
        if text == '""':
            return 'QString()'
        if text == '[]':
            return '{}'
        return text

    def class_name_literal(self, r):
        return r.name

    def header(self):
        o = []
        w = o.append
        w('// Generated from app/protocol/schema; do not edit.')
        w('#pragma once')
        w('#include <QByteArray>\n#include <QString>\n#include <QUrl>\n#include <array>\n#include <optional>')
        w('#include <string_view>\n#include <vector>\n')
        w('#include "runtime/debug_text.h"\n#include "runtime/patch.h"\n#include "runtime/protocol.h"')
        w('#include "runtime/protocol_text.h"\n')
        w('namespace vorlen {\n')
        for name in self.order:
            if name in self.enums:
                e = self.enums[name]
                w(f'enum class {e.name} {{ {", ".join(ident(m) for m in e.members)} }};')
                w(f'template <>\nstruct EnumTraits<{e.name}> {{')
                w(f'  static constexpr const char* kClassName = "{e.name}";')
                w(f'  static constexpr ProtocolModule kModule = ProtocolModule::{MODULES[e.module]};')
                names = ', '.join(f'"{m}"' for m in e.members)
                w(f'  static constexpr std::array<std::string_view, {len(e.members)}> kNames{{{names}}};')
                fb = e.members.index(e.fallback) if e.fallback else -1
                w(f'  static constexpr int kFallback = {fb};')
                w('};\n')
        for name in self.order:
            if name in self.records:
                w(f'struct {name};')
                if self.records[name].copy is not None:
                    w(f'struct {name}Changes;')
        w('')
        for name in self.order:
            if name not in self.records:
                continue
            r = self.records[name]
            w(f'struct {r.name} {{')
            w(f'  static constexpr const char* kClassName = "{r.name}";')
            w(f'  static constexpr ProtocolModule kModule = ProtocolModule::{MODULES[r.module]};')
            w('')
            for f in r.fields:
                init = ''
                if f.default is not None:
                    init = f' = {self.expr(f, f.default)}'
                elif not f.optional and not self.is_record(f.type_text):
                    cpp = self.cpp_value(f.type_text)
                    if cpp in ('qint64', 'double', 'bool'):
                        init = ' = {}'
                    elif f.type_text in self.enums:
                        init = f' = {f.type_text}::{ident(self.enums[f.type_text].members[0])}'
                # Every member is initialised, so designated initialisers may leave any field out. Lists
                # start empty by themselves; an initialiser there would need the element record complete
                # at this point, which records declared further down are not (clang refuses it).
                member = self.member_type(f)
                if not init and member.startswith(('std::vector<', 'std::optional<std::vector<')):
                    w(f'  {member} {f.cpp};')
                else:
                    w(f'  {member} {f.cpp}{init or "{}"};')
            w('')
            w('  Json toJson() const;')
            w(f'  static {r.name} fromJson(const Json& json);')
            w('  // The same straight to and from JSON text; readJson reads the members of an object begun.')
            w('  void writeJson(JsonTextWriter& out) const;')
            w(f'  static {r.name} readJson(JsonTextReader& in);')
            if r.copy is not None:
                w(f'  {r.name} copyWith(const {r.name}Changes& changes) const;')
                # Out of line: the copy needs every record it holds in lists complete.
                w(f'  {r.name} copyWith() const;')
            if r.text:
                w('  QString toString() const;')
            w('  QString debugString() const;')
            w(f'  bool operator==(const {r.name}&) const = default;')
            w('};\n')
            if r.copy is not None:
                w(f'struct {r.name}Changes {{')
                for f in self.replaceable(r):
                    change = self.change_type(f)
                    w(f'  {change} {f.cpp}{"" if "std::vector<" in change else "{}"};')
                w('};\n')
        for kind, t, nullable, _ in self.shapes:
            cpp = f'std::vector<{self.cpp_value(t)}>' if kind == 'list' else f'OrderedMap<{self.cpp_value(t)}>'
            w(f'template <>\nstruct ShapeInfo<{cpp}> {{')
            w('  static constexpr bool plain = true;')
            w(f'  static constexpr bool nullable = {"true" if nullable else "false"};')
            w('};')
        w('\n}  // namespace vorlen')
        return '\n'.join(o) + '\n'

    def replaceable(self, r):
        if r.copy == ['*']:
            return r.fields
        return [f for f in r.fields if f.name in (r.copy or [])]

    def source(self, group):
        o = []
        w = o.append
        w('// Generated from app/protocol/schema; do not edit.')
        w('#include "records.h"\n')
        w('namespace vorlen {\n')
        for name in self.order:
            if name not in self.records or self.records[name].group != group:
                continue
            r = self.records[name]
            cn = r.name if r.module == 'main' else None
            w(f'Json {r.name}::toJson() const {{')
            w('  Json j = Json::object();')
            if cn:
                w(f'  appendMember(j, "__className__", Json("{cn}"));')
            else:
                w(f'  appendMember(j, "__className__", Json(modulePrefix(kModule) + "{r.name}"));')
            for f in r.fields:
                if f.optional:
                    acc = f'*{f.cpp}'
                    w(f'  if ({f.cpp}) appendMember(j, "{f.name}", writeValue({acc}));')
                else:
                    w(f'  appendMember(j, "{f.name}", writeValue({f.cpp}));')
            w('  return j;\n}\n')
            w(f'{r.name} {r.name}::fromJson(const Json& json) {{')
            w('  FieldLookup f(json);')
            w(f'  return {r.name}{{')
            for f in r.fields:
                t = f.type_text
                g = f'f.get("{f.name}")'
                if self.is_record(t):
                    if f.optional and f.read is None:
                        e = f'readOptionalBox<{t}>({g})'
                    elif f.read is not None:
                        e = f'[&] {{ const Json* v = {g}; return v ? Box<{t}>(readValue<Box<{t}>>(*v)) : Box<{t}>({self.expr(f, f.read)}); }}()'
                    else:
                        e = f'readRequired<Box<{t}>>({g})'
                else:
                    v = self.cpp_value(t)
                    if f.read is not None:
                        wrap = f'std::optional<{v}>' if f.optional else v
                        e = f'[&]() -> {wrap} {{ const Json* v = {g}; if (v) return readValue<{v}>(*v); return {self.expr(f, f.read)}; }}()'
                    elif f.optional:
                        e = f'readOptional<{v}>({g})'
                    else:
                        e = f'readRequired<{v}>({g})'
                w(f'      .{f.cpp} = {e},')
            w('  };\n}\n')
            self.text_writer(w, r)
            self.text_reader(w, r)
            if r.copy is not None:
                param = 'c' if self.replaceable(r) else '/*changes*/'
                w(f'{r.name} {r.name}::copyWith(const {r.name}Changes& {param}) const {{')
                w(f'  {r.name} out = *this;')
                for f in self.replaceable(r):
                    if f.optional:
                        w(f'  if (c.{f.cpp}.given()) out.{f.cpp} = c.{f.cpp}.value() ? decltype(out.{f.cpp})(*c.{f.cpp}.value()) : decltype(out.{f.cpp})();')
                    else:
                        w(f'  if (c.{f.cpp}) out.{f.cpp} = *c.{f.cpp};')
                w('  return out;\n}\n')
                w(f'{r.name} {r.name}::copyWith() const {{\n  return *this;\n}}\n')
            if r.text:
                self.text_function(w, r, 'toString', 'textOf')
            self.text_function(w, r, 'debugString', 'debugText')
        w('}  // namespace vorlen')
        return '\n'.join(o) + '\n'

    # Writes what toJson builds, in the bytes dumpJson gives for it.
    def text_writer(self, w, r):
        w(f'void {r.name}::writeJson(JsonTextWriter& out) const {{')
        if r.module == 'main':
            w(f'  out.raw("{{\\"__className__\\":\\"{r.name}\\"");')
        else:
            w('  out.raw("{\\"__className__\\":");')
            w(f'  out.string(modulePrefix(kModule) + "{r.name}");')
        for f in r.fields:
            key = f'out.raw(",\\"{f.name}\\":");'
            if f.optional:
                w(f'  if ({f.cpp}) {{')
                w(f'    {key}')
                w(f'    writeText(out, *{f.cpp});')
                w('  }')
            else:
                w(f'  {key}')
                w(f'  writeText(out, {f.cpp});')
        w("  out.raw('}');\n}\n")

    # Reads what fromJson reads: each member as it comes (the last of a repeated key wins), then the
    # fields in declaration order with the same defaults; whatever fromJson would refuse gives up.
    def text_reader(self, w, r):
        w(f'{r.name} {r.name}::readJson(JsonTextReader& in) {{')
        if not r.fields:
            w('  std::string_view key;')
            w('  while (in.nextMember(key)) {')
            w('    if (key == "__className__") textFallback();')
            w('    in.skip();')
            w('  }')
            w(f'  return {r.name}{{}};\n}}\n')
            return
        keys = ', '.join(f'"{f.name}"' for f in r.fields)
        w(f'  static constexpr std::string_view kKeys[] = {{{keys}}};')
        for i, f in enumerate(r.fields):
            t = f.type_text
            slot = f'Box<{t}>' if self.is_record(t) else f'std::optional<{self.cpp_value(t)}>'
            w(f'  {slot} v{i};')
        w('  TextFields fields(kKeys);')
        w('  std::string_view key;')
        w('  while (in.nextMember(key)) {')
        w('    switch (fields.match(key)) {')
        for i, f in enumerate(r.fields):
            w(f'      case {i}:')
            w(f'        readTextSlot(in, v{i});')
            w('        break;')
        w('      default:')
        w('        in.skip();')
        w('    }')
        w('  }')
        w(f'  return {r.name}{{')
        for i, f in enumerate(r.fields):
            t = f.type_text
            if self.is_record(t):
                if f.read is not None:
                    e = f'v{i} ? std::move(v{i}) : Box<{t}>({self.expr(f, f.read)})'
                elif f.optional:
                    e = f'std::move(v{i})'
                else:
                    e = f'requiredSlot(v{i})'
            else:
                v = self.cpp_value(t)
                if f.read is not None:
                    wrap = f'std::optional<{v}>' if f.optional else v
                    e = f'v{i} ? {wrap}(std::move(*v{i})) : {wrap}({self.expr(f, f.read)})'
                elif f.optional:
                    e = f'std::move(v{i})'
                else:
                    e = f'requiredSlot(v{i})'
            w(f'      .{f.cpp} = {e},')
        w('  };\n}\n')

    # Name(field: value, ...); a secret field's value never appears.
    def text_function(self, w, r, function, value_text):
        w(f'QString {r.name}::{function}() const {{')
        pieces = []
        for i, f in enumerate(r.fields):
            sep = ', ' if i else ''
            text = 'redactedText' if f.secret else value_text
            pieces.append(f'QStringLiteral("{sep}{f.name}: ") + {text}({f.cpp})')
        body = ' + '.join(pieces) if pieces else 'QString()'
        w(f'  return QStringLiteral("{r.name}(") + {body} + u\')\';')
        w('}\n')

    # The class table's entries instantiate every record's readers: one file of them took minutes to
    # compile, alone at the end of a build. They are cut into TABLE_PARTS files compiled side by side.
    TABLE_PARTS = 6

    def main_entry(self, n):
        is_enum = 'true' if n in self.enums else 'false'
        return '\n'.join([
            f'    {{"{n}", {is_enum}, [](const Json& d) {{ return Protocol::box(Protocol::deserialize<{n}>(d)); }},',
            f'     [](JsonTextReader& in) {{ return Protocol::box(Protocol::readText<{n}>(in)); }},',
            f'     [](JsonTextReader& in, std::string_view name) {{',
            '       detail::DepthGuard guard;',
            f'       return Protocol::box(Protocol::readTextFrom<{n}>(in, {{true, true, true, name}}));',
            '     }},'])

    def main_names(self):
        return [n for n in self.order if (self.records.get(n) or self.enums.get(n)).module == 'main']

    def table_part(self, part):
        names = self.main_names()
        size = -(-len(names) // self.TABLE_PARTS)
        chunk = names[part * size:(part + 1) * size]
        o = ['// Generated from app/protocol/schema; do not edit.', '#include "records.h"\n',
             'namespace vorlen::detail {\n']
        o.append(f'extern const ClassEntry kMainClassesPart{part}[] = {{')
        o.extend(self.main_entry(n) for n in chunk)
        if not chunk:
            o.append('    {nullptr, false, nullptr, nullptr, nullptr},')
        o.append('};')
        o.append(f'extern const size_t kMainClassesPart{part}Size = {len(chunk)};\n')
        o.append('}  // namespace vorlen::detail')
        return '\n'.join(o) + '\n'

    def table(self):
        o = []
        w = o.append
        w('// Generated from app/protocol/schema; do not edit.')
        w('#include <unordered_map>')
        w('#include <vector>\n')
        w('#include "records.h"\n')
        w('namespace vorlen {\n')
        w('namespace detail {')
        for part in range(self.TABLE_PARTS):
            w(f'extern const ClassEntry kMainClassesPart{part}[];')
            w(f'extern const size_t kMainClassesPart{part}Size;')
        w('}  // namespace detail\n')
        w('namespace {\n')
        w('// The parts joined in schema order, once, on first use.')
        w('const std::vector<ClassEntry>& mainClasses() {')
        w('  static const std::vector<ClassEntry> all = [] {')
        w('    std::vector<ClassEntry> out;')
        for part in range(self.TABLE_PARTS):
            w(f'    out.insert(out.end(), detail::kMainClassesPart{part}, detail::kMainClassesPart{part} + detail::kMainClassesPart{part}Size);')
        w('    return out;')
        w('  }();')
        w('  return all;')
        w('}\n')
        for mod, mid in MODULES.items():
            if mod == 'main':
                continue
            names = [n for n in self.order if (self.records.get(n) or self.enums.get(n)).module == mod]
            w(f'const ClassEntry k_{mid}Classes[] = {{')
            for n in names:
                is_enum = 'true' if n in self.enums else 'false'
                w(f'    {{"{n}", {is_enum}, [](const Json& d) {{ return Protocol::box(Protocol::deserializeInModule<{n}>(ProtocolModule::{mid}, d)); }},')
                w(f'     [](JsonTextReader& in) {{ return Protocol::box(Protocol::readTextInModule<{n}>(ProtocolModule::{mid}, in, readTextStart(in))); }},')
                w(f'     [](JsonTextReader& in, std::string_view name) {{')
                w(f'       return Protocol::box(Protocol::readTextInModule<{n}>(ProtocolModule::{mid}, in, {{true, true, true, name}}));')
                w('     }},')
            if not names:
                w('    {nullptr, false, nullptr, nullptr, nullptr},')
            w('};\n')
        w('using Index = std::unordered_map<std::string_view, const ClassEntry*>;\n')
        w('template <class Entries>\nIndex indexOf(const Entries& entries) {')
        w('  Index index;\n  for (const auto& e : entries)\n    if (e.name) index.emplace(e.name, &e);\n  return index;\n}\n')
        w('}  // namespace\n')
        w('const ClassEntry* mainClassTable(size_t* count) {')
        w('  *count = mainClasses().size();\n  return mainClasses().data();\n}\n')
        w('const ClassEntry* findMainClass(std::string_view name) {')
        w('  static const Index index = indexOf(mainClasses());')
        w('  const auto it = index.find(name);\n  return it == index.end() ? nullptr : it->second;\n}\n')
        w('const ClassEntry* findModuleClass(ProtocolModule module, std::string_view name) {')
        w('  static const std::array<Index, 7> indexes = {')
        w('      Index(), ' + ', '.join(f'indexOf(k_{mid}Classes)' for mod, mid in MODULES.items() if mod != 'main') + '};')
        w('  const Index& index = indexes[size_t(module)];')
        w('  const auto it = index.find(name);\n  return it == index.end() ? nullptr : it->second;\n}\n')
        w('}  // namespace vorlen')
        return '\n'.join(o) + '\n'

    # A minimal valid JSON form for every class of the main table: required fields only, each with
    # the smallest value its type word reads; tests decode each by class name and write it back.
    MINIMAL = {
        'int': 0, 'double': 0.0, 'bool': False, 'String': '', 'DateTime': '1970-01-01T00:00:00.000Z',
        'Uuid': '00000000-0000-0000-0000-000000000000', 'Duration': 0, 'ByteData': "decode('', 'base64')",
        'Uri': '', 'BigInt': '0', 'Json': {},
    }

    def minimal(self, t, seen=()):
        if isinstance(t, tuple):
            return [] if t[0] == 'List' else {}
        if t in self.MINIMAL:
            return self.MINIMAL[t]
        if t in self.enums:
            return self.enums[t].members[0]
        r = self.records[t]
        if t in seen:
            raise SchemaError(f'{r.where}: {t} holds itself through required fields')
        out = {'__className__': t} if r.module == 'main' else {}
        for f in r.fields:
            if not f.optional and f.read is None:
                out[f.name] = self.minimal(f.type_text, seen + (t,))
        return out

    def fixtures(self):
        main = [n for n in self.order if (self.records.get(n) or self.enums.get(n)).module == 'main']
        doc = {
            'records': sum(1 for n in main if n in self.records),
            'enums': sum(1 for n in main if n in self.enums),
            'classes': {n: self.minimal(n) for n in main},
        }
        return json.dumps(doc, ensure_ascii=False, indent=1) + '\n'


def write_if_changed(path, text):
    try:
        with open(path, encoding='utf-8') as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


def main():
    outdir, paths = sys.argv[1], sorted(sys.argv[2:])
    try:
        records, enums, shapes, order = parse(paths)
        gen = Gen(records, enums, shapes, order)
        fixtures = gen.fixtures()
    except SchemaError as e:
        print(f'protogen: {e}', file=sys.stderr)
        return 1
    os.makedirs(outdir, exist_ok=True)
    write_if_changed(os.path.join(outdir, 'records.h'), gen.header())
    write_if_changed(os.path.join(outdir, 'class_table.cpp'), gen.table())
    for part in range(Gen.TABLE_PARTS):
        write_if_changed(os.path.join(outdir, f'class_table_{part}.cpp'), gen.table_part(part))
    write_if_changed(os.path.join(outdir, 'class_fixtures.json'), fixtures)
    for p in paths:
        group = os.path.splitext(os.path.basename(p))[0]
        write_if_changed(os.path.join(outdir, f'records_{group}.cpp'), gen.source(group))
    return 0


if __name__ == '__main__':
    sys.exit(main())
