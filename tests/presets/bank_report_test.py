"""The bank report's measurements on signals whose figures are known."""

import os
import sys
import unittest

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "presets"))
import bank_report as report  # noqa: E402

RATE = report.RATE
T = np.arange(3 * RATE) / RATE


def stereo(x, right=True):
    return np.stack([x, x if right else np.zeros_like(x)], axis=1)


def saw(f, t=T):
    return 2 * ((t * f) % 1.0) - 1


class Loudness(unittest.TestCase):
    def test_reference_tones_and_gating(self):
        tone = 0.1 * np.sin(2 * np.pi * 997 * T)
        quiet = np.concatenate([tone, 0.00316 * np.sin(2 * np.pi * 997 * T)])
        cases = [("both channels at -20 dBFS", stereo(tone), -20.0),
                 ("one channel at -20 dBFS", stereo(tone, right=False), -23.01),
                 ("a part 30 dB down is gated out", stereo(quiet), -20.1)]
        for name, signal, expected in cases:
            with self.subTest(name):
                self.assertAlmostEqual(report.integrated_loudness(signal), expected, delta=0.15)
        self.assertEqual(report.integrated_loudness(np.zeros((RATE, 2))), float("-inf"))

    def test_true_peak_finds_the_peak_between_samples(self):
        x = np.sin(2 * np.pi * RATE / 4 * T + np.pi / 4)
        self.assertLess(20 * np.log10(np.max(np.abs(x))), -2.9)
        self.assertAlmostEqual(report.true_peak_db(stereo(x)), 0.0, delta=0.3)


class Character(unittest.TestCase):
    def test_harmonics_against_the_fundamental(self):
        f = 65.41
        square = np.sign(np.sin(2 * np.pi * f * T[:RATE]))
        cases = [("saw", saw(f, T[:RATE]), (-2.7, -1.7)), ("square", square, (-7.0, -5.7)),
                 ("sine", np.sin(2 * np.pi * f * T[:RATE]), (-200, -60))]
        for name, x, (low, high) in cases:
            with self.subTest(name):
                f0, richness = report.harmonic_richness(x, f)
                self.assertAlmostEqual(f0, f)
                self.assertTrue(low <= richness <= high, richness)

    def test_a_sub_octave_is_the_fundamental(self):
        f = 130.81
        x = saw(f, T[:RATE]) + 0.5 * np.sin(np.pi * f * T[:RATE])
        self.assertAlmostEqual(report.harmonic_richness(x, f)[0], f / 2)

    def test_band_shares_add_up(self):
        freqs, spectrum = report.power_spectrum(saw(110, T[:RATE]))
        shares = report.band_shares(freqs, spectrum)
        self.assertAlmostEqual(sum(shares), 1.0, places=6)
        self.assertGreater(shares[0], shares[3])


class Movement(unittest.TestCase):
    def test_level_and_pitch_swings(self):
        t = T[:int(2 * RATE)]
        vibrato = np.sin(2 * np.pi * np.cumsum(440 * 2 ** (30 / 1200 * np.sin(2 * np.pi * 5 * t))) / RATE)
        tremolo = (1 + 0.33 * np.sin(2 * np.pi * 3 * t)) * saw(220, t)
        cases = [("steady saw", saw(220, t), (0, 0.5), (0, 3)),
                 ("30 cent vibrato", vibrato, (0, 0.5), (50, 66)),
                 ("tremolo of 6 dB", tremolo, (5, 6.5), (0, 3))]
        for name, x, level, cents in cases:
            with self.subTest(name):
                swing, pitch = report.movement(x)
                self.assertTrue(level[0] <= swing <= level[1], swing)
                self.assertTrue(cents[0] <= pitch <= cents[1], pitch)


class Edges(unittest.TestCase):
    def test_a_jump_at_a_note_event_stands_out(self):
        t = T[:RATE]
        tone = 0.3 * np.sin(2 * np.pi * 110 * t)
        event = RATE // 2
        jump = tone.copy()
        jump[event:] += 0.3
        fade = tone * np.clip((np.arange(RATE) - event) / 240, 0, 1)
        self.assertGreater(report.edge_steps(stereo(jump), [event]), 10)
        self.assertLess(report.edge_steps(stereo(tone), [event]), 1.5)
        self.assertLess(report.edge_steps(stereo(fade), [event]), 1.5)


if __name__ == "__main__":
    unittest.main()


class PresetReading(unittest.TestCase):
    def test_phase_distortion_counts_only_what_sounds_or_moves(self):
        lfo_on_dcw = {"mod2Source": 5, "mod2Target1Dest": 4, "mod2Target1Depth": 0.4, "osc1DcwDepth": 0.0}
        cases = [("open DCW on osc 1", {"osc1DcwDepth": 0.5}, True),
                 ("closed DCW", {"osc1DcwDepth": 0.1}, False),
                 ("open DCW on a muted osc 2", {"osc2DcwDepth": 0.9, "osc2Level": -90, "osc1DcwDepth": 0}, False),
                 ("open DCW on a muted osc 2 in ring mode", {"osc2DcwDepth": 0.9, "osc2Level": -90, "mode": 1}, True),
                 ("an LFO moving the DCW", lfo_on_dcw, True),
                 ("a PD sub", {"subMode": 1, "subLevel": -6, "subDcwDepth": 0.5}, True)]
        for name, params, expected in cases:
            with self.subTest(name):
                self.assertEqual(report.uses_phase_distortion(params), expected)

    def test_an_lfo_amount_needs_a_route_and_a_route_needs_an_amount(self):
        routed = {"mod2Source": 5, "mod2Target1Dest": 1, "mod2Target1Depth": 0.3}
        cases = [("depth and route", {**routed, "lfo1Depth": 0.5}, []),
                 ("depth alone", {"lfo1Depth": 0.5}, ["lfo depth unrouted"]),
                 ("route alone", routed, ["lfo route with depth 0"]),
                 ("a route with no depth is no route", {**routed, "mod2Target1Depth": 0.0, "lfo1Depth": 0.5},
                  ["lfo depth unrouted"])]
        for name, params, expected in cases:
            with self.subTest(name):
                self.assertEqual(report.unrouted_amounts(params), expected)

    def test_performance_presets_play_from_the_key_their_words_promise(self):
        def entry(tags, description):
            return {"category": "performance", "name": "x", "tags": tags, "description": description}
        self.assertEqual(report.preset_key(entry("performance, acid", "A phrase."), {"patternRoot": 60}), 36)
        self.assertEqual(report.preset_key(entry("performance, bell", "A motif."), {"patternRoot": 36}), 48)
        self.assertEqual(report.preset_key({"category": "bass-sub", "name": "x", "tags": "", "description": ""}, {}), 36)


class Floors(unittest.TestCase):
    def fake(self, name, **changes):
        result = {"category": "leads", "xml": name + ".xml", "name": name, "tags": "lead, soft", "description": "",
                  "lufs": -14.0, "tp": -2.0, "richness": -5.0, "above1k": 0.2, "pd": True, "swing": 0.0,
                  "cents": 0.0, "unrouted": [], "perform": 0, "pitches": 1, "key": 48, "register": 60.0,
                  "edges": 1.0, "envelope": np.linspace(0, -60, 50),
                  "profile": np.random.default_rng(sum(map(ord, name))).uniform(-50, -10, 28)}
        result.update(changes)
        return result

    def test_each_floor_catches_its_fault(self):
        cases = [("loud", {"lufs": -10.5}, "loudness"),
                 ("peaky", {"tp": -0.2}, "loudness"),
                 ("dull saw", {"description": "A saw.", "above1k": 0.01}, "character"),
                 ("still wobble", {"description": "A wobble.", "swing": 1.0, "cents": 2.0}, "intent"),
                 ("one-note arp", {"perform": 2, "pitches": 1}, "register"),
                 ("clicky", {"edges": 30.0}, "edges")]
        for name, changes, floor in cases:
            with self.subTest(name):
                bank = [self.fake("a%d" % i, lufs=-14.0 + 0.1 * i) for i in range(5)] + [self.fake(name, **changes)]
                report.judge(bank)
                self.assertEqual(bank[-1]["fails"], [floor])
                self.assertTrue(all(not r["fails"] for r in bank[:-1]), [r["fails"] for r in bank[:-1]])

    def test_twins_are_caught_and_a_moving_sound_passes(self):
        twin = self.fake("b")
        bank = [self.fake("a"), dict(twin, name="b2", xml="b2.xml"), twin,
                self.fake("wobble", description="A wobble.", swing=4.0)]
        report.judge(bank)
        self.assertEqual([r["fails"] for r in bank], [[], ["twins"], ["twins"], []])
