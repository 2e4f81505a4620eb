"""corvane_render (CORVANE_RENDER names it) renders nothing of a file it cannot read or whose state the
instrument refuses: it says so on standard error and ends with a non-zero status, also in a batch, whose
other lines still render; the bank report, which runs it, then fails naming the file."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "presets"))
sys.dont_write_bytecode = True  # a test run leaves the source tree as it found it
import bank_report as report  # noqa: E402

RENDERER = os.environ["CORVANE_RENDER"]
PHRASE = "36:0.25"


class RefusedFiles(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.folder = scratch.name
        names = "".join(' n%d=""' % i for i in range(110))
        self.good = self.written("good.xml", b'<PARAMS displayName="Good"><PARAM id="filterCutoff" value="440"/></PARAMS>')
        # A root naming more attributes of its own than a state may, beside those a save adds.
        self.bad = [self.written("refused.xml", ('<PARAMS%s><PARAM id="osc1Level" value="-90"/></PARAMS>' % names).encode()),
                    self.written("no state.bin", b"no state at all\x00\x01\x02\xff")]

    def written(self, name, data):
        path = os.path.join(self.folder, name)
        with open(path, "wb") as out:
            out.write(data)
        return path

    def wav(self, name):
        return os.path.join(self.folder, name + ".wav")

    def test_a_single_render_of_it_fails(self):
        for path in self.bad:
            with self.subTest(path):
                done = subprocess.run([RENDERER, path, self.wav("out"), PHRASE], capture_output=True, text=True)
                self.assertNotEqual(done.returncode, 0)
                self.assertIn(path, done.stderr)
                self.assertFalse(os.path.exists(self.wav("out")))

    def test_a_batch_renders_its_other_lines_and_fails(self):
        jobs = [(self.good, "first"), (self.bad[0], "refused"), (self.bad[1], "no state"), (self.good, "last")]
        lines = "".join("\t".join((path, self.wav(name), PHRASE, "48000", "0")) + "\n" for path, name in jobs)
        done = subprocess.run([RENDERER, "--batch"], input=lines, capture_output=True, text=True)
        self.assertNotEqual(done.returncode, 0)
        for path, name in jobs:
            rendered = path == self.good
            self.assertEqual(os.path.exists(self.wav(name)), rendered, name)
            self.assertEqual(path in done.stderr, not rendered, name)

    def test_the_bank_report_fails_naming_it(self):
        with self.assertRaisesRegex(RuntimeError, "refused.xml"):
            report.render(RENDERER, [(self.good, PHRASE, 0, self.wav("good"), None),
                                     (self.bad[0], PHRASE, 0, self.wav("refused"), None)])


if __name__ == "__main__":
    unittest.main()
