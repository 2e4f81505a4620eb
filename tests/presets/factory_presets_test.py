"""The preset generator's refusal of makers' and products' names, and the catalogue it guards."""

import hashlib
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "presets"))
import make_factory_presets as generator  # noqa: E402


def digest(word):
    return hashlib.sha256(word.encode()).hexdigest()[:16]


class RefusedWords(unittest.TestCase):
    def setUp(self):
        # Stand-ins for a maker and a product, so the test names none itself.
        self.saved = set(generator.REFUSED_WORDS)
        generator.REFUSED_WORDS.update({digest("zorblax"), digest("qx-77")})

    def tearDown(self):
        generator.REFUSED_WORDS.clear()
        generator.REFUSED_WORDS.update(self.saved)

    def test_a_refused_word_is_named_wherever_it_stands(self):
        cases = [("tags", ("a.xml", "warm bass", "bass, Zorblax, warm", "A bass."), "'zorblax' in its tags"),
                 ("display name", ("a.xml", "zorblax lead", "lead", "A lead."), "'zorblax' in its display name"),
                 ("hyphenated product", ("a.xml", "x", "lead", "A QX-77 style lead."), "'qx-77' in its description")]
        for name, entry, expected in cases:
            with self.subTest(name):
                fault = generator.word_fault(*entry)
                self.assertIn(expected, fault or "")
                self.assertTrue(fault.startswith("a.xml: "), fault)

    def test_a_model_number_may_stand_in_a_catalogue_name_but_not_in_our_own_words(self):
        saved = set(generator.REFUSED_MODEL_WORDS)
        generator.REFUSED_MODEL_WORDS.add(digest("q7"))
        try:
            self.assertIsNone(generator.word_fault("a.xml", "q7 slide", "acid, slide", "An acid slide."))
            self.assertIn("'q7' in its tags", generator.word_fault("a.xml", "slide", "acid, q7", "An acid slide.") or "")
            self.assertIn("'q7' in its description", generator.word_fault("a.xml", "slide", "acid", "A q7-style slide.") or "")
        finally:
            generator.REFUSED_MODEL_WORDS.clear()
            generator.REFUSED_MODEL_WORDS.update(saved)

    def test_words_that_only_contain_a_refused_one_pass(self):
        self.assertIsNone(generator.word_fault("a.xml", "zorblaxian", "qx-770, lead", "A zorblaxed qx77 lead."))

    def test_the_factory_catalogue_passes(self):
        for _, _, entries in generator.CATEGORIES:
            for xml, display, _, tags, description, _, _ in entries:
                self.assertIsNone(generator.word_fault(xml, display, tags, description))


if __name__ == "__main__":
    unittest.main()
