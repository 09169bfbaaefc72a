#!/usr/bin/env python3
"""Sorts one target's sources into unity batches whose files cannot change each other's meaning.

A unity batch compiles its files as one translation unit, so what a file declares for itself
reaches the files after it in the batch. Two files share a batch only when:
  - neither mentions a name the other declares file-locally (anonymous namespace, static, a const
    or constexpr variable at namespace scope, a macro): a neighbour's helper of the same name could
    otherwise be called instead of the file's own, or take part in its overloads;
  - they define no type of the same name at namespace scope;
  - neither mentions a name the other brings in with a using-declaration, unless both bring in the
    same one;
  - their using-directives form a chain: the batch compiles its files from fewest directives to
    most, so that no directive reaches code that did not ask for it.
A file that defines a macro before its last #include (it could change what its headers mean) is
compiled on its own.

  unitygroups.py SIZE LIST OUT   LIST names the target's sources one per line in the target's
                                 order; OUT receives CMake code that sets each batched file's
                                 UNITY_GROUP, prefixed by the target name (LIST's file name without
                                 its extension), and _vantrel_unity_order, the batched files
                                 in the order the target is to list them.
  unitygroups.py --check LIST OUT  fails when a batch OUT sets no longer fits its files.
  unitygroups.py --explain A B   says why two files may not share a batch.
"""
import os
import re
import sys

_TOKEN = re.compile(r"[A-Za-z_]\w*|\d[\w.']*|::|\S")
_KEYWORDS_BEFORE_NAME = {"class", "struct", "union", "enum"}
_SPECIFIERS = {"static", "inline", "constexpr", "consteval", "constinit", "const", "extern",
               "volatile", "thread_local", "mutable", "typename", "unsigned", "signed"}
_NOT_NAMES = {"operator", "const", "noexcept", "override", "final", "return", "if", "while",
              "for", "switch", "sizeof", "decltype", "alignof", "alignas", "static_assert",
              "requires", "typename", "template", "class", "struct", "union", "enum"}


def _strip(text):
    """Removes comments, string and character literals (each becomes one token '""'), and
    preprocessor lines; returns (code, macro names, whether a macro precedes the last include)."""
    out = []
    macros = []
    define_lines = []
    include_lines = []
    i, n = 0, len(text)
    line = 1
    at_line_start = True
    while i < n:
        c = text[i]
        if c == "\n":
            out.append(c)
            line += 1
            at_line_start = True
            i += 1
            continue
        if at_line_start and c in " \t":
            out.append(c)
            i += 1
            continue
        if at_line_start and c == "#":
            start = i
            while i < n and not (text[i] == "\n" and text[i - 1] != "\\"):
                i += 1
            directive = text[start:i]
            m = re.match(r"#\s*(define|include|undef)\s*([A-Za-z_]\w*|[<\"])?", directive)
            if m and m.group(1) == "define":
                macros.append(m.group(2))
                define_lines.append(line)
            elif m and m.group(1) == "undef" and m.group(2) in macros:
                macros.remove(m.group(2))
            elif m and m.group(1) == "include":
                include_lines.append(line)
            skipped = directive.count("\n")
            out.append("\n" * skipped)
            line += skipped
            continue
        at_line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            skipped = text.count("\n", i, end)
            out.append(" " + "\n" * skipped)
            line += skipped
            i = end
            continue
        m = re.match(r'(?:u8|u|U|L)?R"([^(\s]*)\(', text[i:i + 40])
        if m and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            end = text.find(")" + m.group(1) + '"', i)
            end = n if end < 0 else end + len(m.group(1)) + 2
            skipped = text.count("\n", i, end)
            out.append(' "" ' + "\n" * skipped)
            line += skipped
            i = end
            continue
        if c in "\"'":
            word = re.search(r"\w*$", text[max(0, i - 64):i]).group(0)
            if c == "'" and word[:1].isdigit():
                # A digit separator, as in 1'000 (u'x' and L'x' are literals).
                out.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(' "" ')
            i = j + 1
            continue
        out.append(c)
        i += 1
    macro_before_include = bool(define_lines and include_lines and
                                min(define_lines) < max(include_lines))
    return "".join(out), macros, macro_before_include


def _skip_angles(tokens, i):
    """tokens[i] is '<'; returns the index after its matching '>'."""
    depth = 0
    while i < len(tokens):
        t = tokens[i]
        if t in "<([":
            depth += 1
        elif t in ">)]":
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def _without_template_heads(head):
    while len(head) > 1 and head[0] == "template" and head[1] == "<":
        head = head[_skip_angles(head, 1):]
    return head


def _declared_names(head, file_local_scope):
    """Names one statement at namespace scope declares. Returns (file_local, types, usings)."""
    local, types, usings = set(), set(), set()
    while "__attribute__" in head:
        k = head.index("__attribute__")
        head = head[:k] + head[_skip_angles(head, k + 1):]
    # Leading template heads and attributes.
    i = 0
    while i < len(head):
        if head[i] == "template" and i + 1 < len(head) and head[i + 1] == "<":
            i = _skip_angles(head, i + 1)
        elif head[i] == "[" and i + 1 < len(head) and head[i + 1] == "[":
            while i < len(head) and not (head[i] == "]" and i > 0 and head[i - 1] == "]"):
                i += 1
            i += 1
        elif re.match(r"[A-Z][A-Z0-9_]*$", head[i]) and i + 1 < len(head) and head[i + 1] == "(":
            # A macro's invocation without a semicolon, as Q_DECLARE_METATYPE(T).
            i = _skip_angles(head, i + 1)
        else:
            break
    head = head[i:]
    if not head:
        return local, types, usings
    if head[0] == "using":
        if len(head) > 1 and head[1] == "namespace":
            usings.add("namespace " + "".join(head[2:]))
        elif len(head) > 2 and head[2] == "=":
            (local if file_local_scope else types).add(head[1])
            types.add(head[1])
        else:
            usings.add("".join(head[1:]))
        return local, types, usings
    if head[0] == "typedef":
        names = [t for t in head if re.match(r"[A-Za-z_]\w*$", t)]
        if names:
            types.add(names[-1])
            if file_local_scope:
                local.add(names[-1])
        return local, types, usings
    static = "static" in head[:4]
    if "{" in head:
        # Declarators after a class body: 'const struct { ... } kRows[] = ...'.
        k = head.index("{")
        name = next((t for t in head[k + 1:] if re.match(r"[A-Za-z_]\w*$", t) and t != "const"),
                    None)
        if name and (file_local_scope or static or "const" in head[:k] or "constexpr" in head[:k]):
            local.add(name)
        return local, types, usings
    stop = next((t for t in head if t in ("(", "=", "{", "[")), None)
    constant = any(t in ("const", "constexpr") for t in head[:4]) and "extern" not in head \
        and "inline" not in head and stop != "("
    for k, t in enumerate(head):
        if t in _KEYWORDS_BEFORE_NAME:
            j = k + 1
            while j < len(head) and head[j] in ("class", "struct"):
                j += 1
            while j < len(head) and head[j] in ("[", "alignas"):
                j = _skip_angles(head, j + (1 if head[j] == "alignas" else 0))
            if j < len(head) and re.match(r"[A-Za-z_]\w*$", head[j]) and \
                    (j + 1 >= len(head) or head[j + 1] != "::"):
                types.add(head[j])
                if file_local_scope:
                    local.add(head[j])
            if k == 0 or head[k - 1] in _SPECIFIERS or head[k - 1] == ">":
                return local, types, usings
            break
    # A function or a variable: the name before the first '(' or before '=', '[', '{', ';'.
    depth = 0
    name = None
    stop = None
    for k, t in enumerate(head):
        if t == "<" and k > 0 and re.match(r"[A-Za-z_]\w*$", head[k - 1]) and depth == 0:
            depth += 1
            continue
        if t == ">" and depth > 0:
            depth -= 1
            continue
        if depth:
            continue
        if t in ("(", "=", "[", "{", ";", ":"):
            if k > 0 and re.match(r"[A-Za-z_]\w*$", head[k - 1]) and head[k - 1] not in _NOT_NAMES \
                    and not (k > 1 and head[k - 2] in ("::", "operator", "~")):
                name = head[k - 1]
            stop = t
            break
    else:
        if re.match(r"[A-Za-z_]\w*$", head[-1]) and head[-1] not in _NOT_NAMES and \
                not (len(head) > 1 and head[-2] == "::"):
            name = head[-1]
    # A statement that starts with a macro's invocation, as TEST_F(Suite, Name) { ... }.
    invocation = stop == "(" and name == head[0] and re.match(r"[A-Z][A-Z0-9_]*$", name)
    names = [name] if name and not invocation else []
    if stop != "(":
        # Further declarators: 'constexpr int kA = 1, kB = 2;'
        depth = 0
        for k, t in enumerate(head):
            depth += (t in "([{") - (t in ")]}")
            if depth == 0 and t == "," and k + 1 < len(head) and \
                    re.match(r"[A-Za-z_]\w*$", head[k + 1]):
                names.append(head[k + 1])
    if file_local_scope or static or constant:
        local.update(names)
    return local, types, usings


class SourceFacts:
    def __init__(self, path):
        with open(path, encoding="utf-8", errors="replace") as f:
            code, macros, self.macro_before_include = _strip(f.read())
        tokens = _TOKEN.findall(code)
        self.tokens = {t for t in tokens if re.match(r"[A-Za-z_]\w*$", t)}
        self.local = set(macros)
        self.types = set()
        self.usings = set()
        self._walk(tokens)
        # A using-declaration brings one name, which matters only to files that mention it; a
        # using-directive brings names no one file lists.
        self.directives = {u for u in self.usings if u.startswith("namespace ")}
        self.declarations = {u.split("::")[-1]: u for u in self.usings - self.directives}

    def _record(self, head, file_local_scope):
        local, types, usings = _declared_names(head, file_local_scope)
        self.local |= local
        self.types |= types
        self.usings |= usings

    def _walk(self, tokens):
        # Scopes: 'ns' (named namespace, extern "C"), 'anon' (anonymous namespace), 'other'.
        stack = []
        head = []  # the statement at namespace scope so far
        parens = 0  # open parentheses in it
        body_ends_statement = False
        enumerators = None  # an unscoped enumeration's body at namespace scope
        for t in tokens:
            if "other" in stack:
                if t == "{":
                    stack.append("other")
                elif t == "}":
                    stack.pop()
                    if "other" not in stack:
                        if enumerators is not None:
                            names = [enumerators[k] for k in range(len(enumerators))
                                     if (k == 0 or enumerators[k - 1] == ",")
                                     and re.match(r"[A-Za-z_]\w*$", enumerators[k])]
                            if "anon" in stack:
                                self.local |= set(names)
                            enumerators = None
                        if body_ends_statement:
                            head = []
                elif enumerators is not None and stack.count("other") == 1:
                    enumerators.append(t)
                continue
            if t == "namespace" and not (head and head[0] == "using"):
                head = [t]
            elif t == "{" and parens > 0:
                # A braced default argument or initialiser within a parameter list.
                stack.append("other")
                body_ends_statement = False
            elif t == "{":
                if head and head[0] == "namespace":
                    stack.append("anon" if len(head) == 1 else "ns")
                    head = []
                    continue
                if head[:2] == ["extern", '""']:
                    stack.append("ns")
                    head = []
                    continue
                self._record(head, "anon" in stack)
                plain = _without_template_heads(head)
                stop = next((x for x in plain if x in ("(", "=")), None)
                is_type = any(x in _KEYWORDS_BEFORE_NAME for x in plain)
                # A function's body ends its statement; a class body or a braced initialiser
                # goes on until ';'.
                body_ends_statement = not head or (stop == "(" and not is_type)
                if "enum" in head and "class" not in head and "struct" not in head:
                    enumerators = []
                stack.append("other")
                head.append("{")
            elif t == "}":
                if stack:
                    stack.pop()
                head = []
                parens = 0
            elif t == ";" and parens == 0:
                self._record(head, "anon" in stack)
                head = []
            else:
                parens += (t == "(") - (t == ")")
                head.append(t)


def clash(a, b):
    """Why files a and b (SourceFacts) may not share a batch, or None."""
    reasons = []
    for x, y in ((a, b), (b, a)):
        shared = sorted(x.local & y.tokens)
        if shared:
            reasons.append("file-local " + ", ".join(shared[:5]))
        shared = sorted(n for n, full in x.declarations.items()
                        if n in y.tokens and y.declarations.get(n) != full)
        if shared:
            reasons.append("using " + ", ".join(x.declarations[n] for n in shared[:5]))
    shared = sorted(a.types & b.types)
    if shared:
        reasons.append("both define " + ", ".join(shared[:5]))
    return "; ".join(reasons) or None


def groups(paths, size):
    """Returns ([[path, ...], ...], [path alone, ...]): the batches, each in the order its files
    are to be compiled in, and the files compiled on their own."""
    facts = {p: SourceFacts(p) for p in paths}
    alone = [p for p in paths if facts[p].macro_before_include]
    batches = []
    for p in paths:
        if p in alone:
            continue
        f = facts[p]
        for members in batches:
            # The files' using-directives must form a chain, so that each file sees only those
            # it carries itself once the batch compiles them from fewest to most.
            if len(members) < size and \
                    all(f.directives <= facts[q].directives or f.directives >= facts[q].directives
                        for q in members) and \
                    not any(clash(f, facts[q]) for q in members):
                members.append(p)
                break
        else:
            batches.append([p])
    for members in batches:
        members.sort(key=lambda q: len(facts[q].directives))
    return batches, alone


def batch_faults(members, facts):
    """What keeps the files of one batch (in the batch's order) from sharing it, as lines."""
    faults = []
    usings = set()
    for k, p in enumerate(members):
        f = facts[p]
        if f.macro_before_include:
            faults.append(f"{p}: defines a macro before its last #include")
        if not f.directives >= usings:
            missing = ", ".join(sorted(usings - f.directives))
            faults.append(f"{p}: would see 'using {missing}' of a file before it")
        usings |= f.directives
        for q in members[:k]:
            reason = clash(facts[q], f)
            if reason:
                faults.append(f"{q} and {p}: {reason}")
    return faults


def check(listing, configured):
    """Fails when a configured batch no longer fits its files as they are now, and touches
    the listing so that the next build configures anew."""
    batches = {}
    with open(configured, encoding="utf-8") as f:
        for line in f:
            m = re.match(r'set_property\(SOURCE "(.*)" PROPERTY UNITY_GROUP (\S+)\)', line)
            if m:
                batches.setdefault(m.group(2), []).append(m.group(1))
    facts = {p: SourceFacts(p) for members in batches.values() for p in members}
    faults = []
    for members in batches.values():
        faults += batch_faults(members, facts)
    if faults:
        print("Unity batches no longer fit their sources; the next build sorts them anew:",
              *faults, sep="\n  ", file=sys.stderr)
        os.utime(listing)
        return 1
    return 0


def main(argv):
    if len(argv) == 4 and argv[1] == "--explain":
        print(clash(SourceFacts(argv[2]), SourceFacts(argv[3])) or "may share a batch")
        return 0
    if len(argv) == 4 and argv[1] == "--check":
        return check(argv[2], argv[3])
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    size, listing, out = int(argv[1]), argv[2], argv[3]
    with open(listing, encoding="utf-8") as f:
        paths = [line.strip() for line in f if line.strip()]
    prefix = os.path.splitext(os.path.basename(listing))[0]
    batches, alone = groups(paths, size)
    # A batch compiles its files in the order of the target's sources.
    lines = ["set(_vantrel_unity_order " + " ".join(f'"{p}"' for b in batches for p in b) + ")"]
    for k, members in enumerate(batches):
        if len(members) == 1:
            continue
        for p in members:
            lines.append(f'set_property(SOURCE "{p}" PROPERTY UNITY_GROUP {prefix}_{k})')
    text = "\n".join(lines) + "\n"
    old = None
    if os.path.exists(out):
        with open(out, encoding="utf-8") as f:
            old = f.read()
    if old != text:
        with open(out, "w", encoding="utf-8") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
