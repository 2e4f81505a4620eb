"""The factory presets and the manifest in resources/presets are exactly what the generator writes from
the instrument's parameter table (CORVANE_PARAM_TABLE names the program that prints it)."""

import json
import os
import sys
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools", "presets"))
sys.dont_write_bytecode = True  # a test run leaves the source tree as it found it
import make_factory_presets as generator  # noqa: E402


def committed(name):
    with open(os.path.join(ROOT, "resources", "presets", name), encoding="utf-8", newline="") as source:
        return source.read()


class CommittedPresets(unittest.TestCase):
    def test_every_preset_is_written_from_the_table(self):
        with open(os.path.join(ROOT, "tools", "presets", "levels.json"), encoding="utf-8") as source:
            levels = json.load(source)
        written = 0
        for category, _, entries in generator.CATEGORIES:
            for xml, _, _, _, _, archetype, overrides in entries:
                with self.subTest(xml):
                    key = generator.preset_home_key(category, overrides)
                    self.assertEqual(generator.preset_xml(archetype, overrides, levels.get(xml, 0.0), key), committed(xml))
                written += 1
        self.assertEqual(written, 128)

    def test_the_manifest_is_written_from_the_catalogue(self):
        self.assertEqual(generator.manifest_xml(), committed("manifest.xml"))


if __name__ == "__main__":
    unittest.main()
