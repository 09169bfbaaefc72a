"""The unity batches: files whose own declarations could change what a neighbour means never share
a batch, and a batch that an edit made unsound fails the build's check."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "cmake", "unitygroups.py")
sys.path.insert(0, os.path.dirname(SCRIPT))
import unitygroups  # noqa: E402


class Sources:
    """A folder of small C++ files, named a.cpp, b.cpp, ... in the order given."""

    def __init__(self, test, *texts):
        self.dir = tempfile.TemporaryDirectory()
        test.addCleanup(self.dir.cleanup)
        self.paths = []
        for k, text in enumerate(texts):
            path = os.path.join(self.dir.name, chr(ord("a") + k) + ".cpp")
            with open(path, "w", encoding="utf-8") as f:
                f.write(textwrap.dedent(text))
            self.paths.append(path)

    def batches(self, size=8):
        batches, alone = unitygroups.groups(self.paths, size)
        name = {p: os.path.basename(p)[0] for p in self.paths}
        return sorted("".join(sorted(name[p] for p in b)) for b in batches), \
            sorted(name[p] for p in alone)


HEADER = '#include "x.h"\n'


class Batching(unittest.TestCase):
    CASES = [
        # (what, files, batches, alone)
        ("unrelated files share one batch",
         [HEADER + "namespace { int Twice(int v) { return 2 * v; } }\nint A() { return Twice(1); }\n",
          HEADER + "namespace vnt { int B() { return 3; } }\n"],
         ["ab"], []),
        ("two helpers of one name, even of other parameters, never meet",
         [HEADER + "namespace {\nvoid Wait(int ms) {}\n}\nvoid A() { Wait(1); }\n",
          HEADER + "static bool Wait(long ms, bool quiet) { return quiet; }\nvoid B() { Wait(2L, true); }\n",
          HEADER + "void C() {}\n"],
         ["ac", "b"], []),
        ("a file-local name another file calls keeps them apart",
         [HEADER + "namespace vnt { namespace {\nconstexpr int kRows = 4;\n} }\n",
          HEADER + "namespace vnt { int B() { return kRows; } }\n"],
         ["a", "b"], []),
        ("constants in capitals are names, a test's macro is not",
         [HEADER + "namespace {\nconstexpr int RESET_N = 0x8000;\nTEST(Reset, Holds) {}\n}\n",
          HEADER + "namespace {\nconstexpr unsigned RESET_N = 1;\nTEST(Reset, Ends) {}\n}\n",
          HEADER + "namespace {\nTEST(Other, Runs) {}\n}\n"],
         ["ac", "b"], []),
        ("every declarator of a declaration, after a braced default argument too",
         [HEADER + "namespace {\nvoid Send(std::vector<int> data = {}, bool wait = false) {}\n"
                   "constexpr int kSrx = 0x62, kStx = 0x63;\nint Wire() { return 1; }\n}\n",
          HEADER + "int B() { return kStx; }\n",
          HEADER + "int C() { return Wire(); }\n",
          HEADER + "int D(bool wait);\n"],
         ["ad", "bc"], []),
        ("a namespace-scope constant is file-local too",
         [HEADER + "namespace vnt { const char* const kName = \"a\"; }\n",
          HEADER + "namespace vnt { void Use(const char* kName); }\n"],
         ["a", "b"], []),
        ("a type of one name in two files",
         [HEADER + "namespace vnt { struct Row { int a; }; }\n",
          HEADER + "namespace vnt { struct Row { double b; }; }\n"],
         ["a", "b"], []),
        ("names in comments, strings and raw strings count for nothing, nor do their braces",
         [HEADER + "namespace {\n// void Wait() { namespace {\nconst char* kText = \"} Wait {\";\n"
                   "const char* kRaw = R\"x(Wait }})x\";\n}\nvoid A() {}\n",
          HEADER + "namespace { void Wait() {} }\n"],
         ["ab"], []),
        ("a helper after a member definition and a lambda initialiser is still seen",
         [HEADER + "namespace vnt {\nint Foo::Bar() const { return 1; }\nnamespace {\n"
                   "const auto kPick = [](int v) { return v; };\nstatic int Helper() { return 2; }\n} }\n",
          HEADER + "int B() { return Helper(); }\n",
          HEADER + "int C() { return kPick(3); }\n"],
         ["a", "bc"], []),
        ("character literals, templates and attributes before a helper",
         [HEADER + "namespace {\ntemplate <class T>\nT* Make() { return new T; }\n"
                   "QString Plain(QString s) { return s.remove(u'&'); }\n"
                   "__attribute__((format(printf, 1, 2))) void Append(const char* f, ...) {}\n"
                   "struct Row { int a; };\n}\n",
          HEADER + "void B() { Append(\"%d\", 1); }\n",
          HEADER + "Row C();\n"],
         ["a", "bc"], []),
        ("a variable of an unnamed class type",
         [HEADER + "namespace {\nconst struct {\n    int line;\n} kLabels[] = {{0}, {7}};\n}\n",
          HEADER + "int B(int kLabels);\n"],
         ["a", "b"], []),
        ("a macro defined before an include compiles alone; one defined after keeps its users apart",
         ["#define VNT_TRACE 1\n" + HEADER,
          HEADER + "#define VNT_TWICE(v) (2 * (v))\nint B() { return VNT_TWICE(1); }\n",
          HEADER + "int C() { return VNT_TWICE(2); }\n",
          HEADER + "#define VNT_ONCE(v) (v)\nint D() { return VNT_ONCE(1); }\n#undef VNT_ONCE\n"
                   "int VNT_ONCE = 0;\n"],
         ["bd", "c"], ["a"]),
        ("one using-declaration in both files is the same name; two of one name are not",
         [HEADER + "using vnt::sim::Bus;\nBus* A();\n",
          HEADER + "using vnt::sim::Bus;\nBus* B();\n",
          HEADER + "using vnt::usb::Bus;\nBus* C();\n"],
         ["ab", "c"], []),
        ("using-directives must form a chain",
         [HEADER + "using namespace vnt::old;\nint A();\n",
          HEADER + "int B();\n",
          HEADER + "using namespace vnt::old;\nusing namespace vnt::io;\nint C();\n",
          HEADER + "using namespace vnt::probe;\nint D();\n"],
         ["abc", "d"], []),
    ]

    def test_cases(self):
        for what, texts, batches, alone in self.CASES:
            with self.subTest(what):
                self.assertEqual(Sources(self, *texts).batches(), (batches, alone))

    def test_directives_compile_from_fewest_to_most(self):
        s = Sources(self, HEADER + "using namespace vnt::old;\nusing namespace vnt::io;\nint A();\n",
                    HEADER + "int B();\n",
                    HEADER + "using namespace vnt::old;\nint C();\n")
        batches, _ = unitygroups.groups(s.paths, 8)
        self.assertEqual([[os.path.basename(p) for p in b] for b in batches],
                         [["b.cpp", "c.cpp", "a.cpp"]])

    def test_batches_hold_at_most_size_files(self):
        s = Sources(self, *[HEADER + f"int F{k}();\n" for k in range(7)])
        self.assertEqual(s.batches(3), (["abc", "def", "g"], []))


class BuildCheck(unittest.TestCase):
    def run_script(self, *args):
        return subprocess.run([sys.executable, SCRIPT, *args], capture_output=True, text=True)

    def test_an_edit_that_makes_a_batch_unsound_fails_and_asks_for_a_new_configure(self):
        s = Sources(self, HEADER + "namespace { void Wait() {} }\n", HEADER + "void B() {}\n")
        listing = os.path.join(s.dir.name, "target.txt")
        out = os.path.join(s.dir.name, "target.cmake")
        with open(listing, "w", encoding="utf-8") as f:
            f.write("\n".join(s.paths) + "\n")
        self.assertEqual(self.run_script("8", listing, out).returncode, 0)
        with open(out, encoding="utf-8") as f:
            self.assertEqual(f.read().count("UNITY_GROUP target_0"), 2)
        self.assertEqual(self.run_script("--check", listing, out).returncode, 0)

        os.utime(listing, (1, 1))
        with open(s.paths[1], "a", encoding="utf-8") as f:
            f.write("static void Wait(int) {}\n")
        checked = self.run_script("--check", listing, out)
        self.assertEqual(checked.returncode, 1)
        self.assertIn("file-local Wait", checked.stderr)
        self.assertGreater(os.stat(listing).st_mtime, 1)

        self.assertEqual(self.run_script("8", listing, out).returncode, 0)
        self.assertEqual(self.run_script("--check", listing, out).returncode, 0)


if __name__ == "__main__":
    unittest.main()
