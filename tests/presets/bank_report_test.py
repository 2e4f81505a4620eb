"""The bank report's measurements on signals whose figures are known."""

import os
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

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


class Pitch(unittest.TestCase):
    def test_harmonic_share(self):
        f = 65.41
        t = T[:RATE]
        # A fold of one periodic wave stays on its harmonics; of two detuned ones it spreads between them.
        folded = np.sin(30 * saw(f, t))
        folded_pair = np.sin(30 * (saw(f, t) + saw(f * 2 ** (10 / 1200) + 2.2, t)) / 2)
        noise = np.random.default_rng(7).normal(size=RATE)
        cases = [("saw", saw(f, t), (0.99, 1.0)), ("folded saw", folded, (0.99, 1.0)),
                 ("folded detuned pair", folded_pair, (0.0, 0.6)), ("white noise", noise, (0.25, 0.35))]
        for name, x, (low, high) in cases:
            with self.subTest(name):
                share = report.harmonic_share(x, f)
                self.assertTrue(low <= share <= high, share)

    def test_low_end_share(self):
        t = T[:RATE]
        x = np.sin(2 * np.pi * 60 * t) + np.sin(2 * np.pi * 600 * t)
        self.assertAlmostEqual(report.low_end_share(stereo(x)), 0.5, delta=0.02)


class Envelope(unittest.TestCase):
    def test_a_snap_is_a_falling_brightness(self):
        t = T[:RATE]
        cutoff = 200 + 4000 * np.exp(-t / 0.05)  # a filter snap: harmonics up to the falling cutoff
        snapped = sum(np.sin(2 * np.pi * 100 * k * t) * (100 * k < cutoff) / k for k in range(1, 60))
        self.assertGreater(report.brightness_fall(snapped), report.SNAP_RATIO)
        self.assertAlmostEqual(report.brightness_fall(saw(100, t)), 1.0, delta=0.1)

    def test_late_level_of_a_held_note(self):
        t = T[:int(2.5 * RATE)]
        held, decaying = saw(110, t), saw(110, t) * np.exp(-t / 0.3)
        self.assertAlmostEqual(report.late_level(report.level_envelope(held)), 0.0, delta=0.5)
        self.assertLess(report.late_level(report.level_envelope(decaying)), -20)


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
    def test_taking_the_dcw_away_zeroes_depths_and_dcw_routes_only(self):
        params = {"osc1DcwDepth": 0.8, "osc2DcwDepth": 0.0, "mod2Target1Dest": 4, "mod2Target1Depth": 0.4,
                  "mod2Target2Dest": 1, "mod2Target2Depth": 0.5, "mod4Target1Dest": 13, "mod4Target1Depth": 0.2,
                  "mod3Target1Dest": 23, "mod3Target1Depth": 0.6}
        self.assertEqual(report.without_dcw(params),
                         {"osc1DcwDepth": 0, "osc2DcwDepth": 0, "subDcwDepth": 0, "mod2Target1Depth": 0,
                          "mod4Target1Depth": 0})

    def test_a_preset_copy_carries_its_changes(self):
        with tempfile.TemporaryDirectory() as scratch:
            path = os.path.join(scratch, "p.xml")
            with open(path, "w") as out:
                out.write('<PARAMS>\n  <PARAM id="limiterEnable" value="1"/>\n  <PARAM id="drive" value="3"/>\n</PARAMS>\n')
            text = report.preset_with(path, {"limiterEnable": 0, "osc1DcwDepth": 0})
            root = ElementTree.fromstring(text)
            values = {p.get("id"): p.get("value") for p in root.iter("PARAM")}
            self.assertEqual(values, {"limiterEnable": "0", "drive": "3", "osc1DcwDepth": "0"})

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
                  "lufs": -14.0, "lufs_higher": -13.0, "limiter": 0.0, "harmonic": 0.9, "low": 0.3, "snap": 1.0,
                  "late": -1.0, "dcw": 10.0, "tp": -2.0, "richness": -5.0, "above1k": 0.2, "swing": 0.0,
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
                 ("clicky", {"edges": 30.0}, "edges"),
                 ("quiet an octave up", {"lufs_higher": -17.0}, "register"),
                 ("leaning on the limiter", {"limiter": 1.5}, "limiter"),
                 ("folded noise bass", {"category": "bass-mid", "harmonic": 0.3}, "pitch"),
                 ("bass without a low end", {"category": "bass-mid", "low": 0.02}, "pitch"),
                 ("no snap", {"description": "A snappy filter.", "snap": 1.1}, "envelope"),
                 ("no decay", {"description": "Organ with a short decay.", "late": -3.0}, "envelope")]
        for name, changes, floor in cases:
            with self.subTest(name):
                bank = [self.fake("a%d" % i, lufs=-14.0 + 0.1 * i) for i in range(5)] + [self.fake(name, **changes)]
                report.judge(bank)
                self.assertEqual(bank[-1]["fails"], [floor])
                self.assertTrue(all(not r["fails"] for r in bank[:-1]), [r["fails"] for r in bank[:-1]])

    def test_what_passes_the_new_floors(self):
        cases = [("a bass that asks for a sub layer", {"category": "bass-mid", "low": 0.01,
                                                       "description": "Acid line; give it a sub layer."}),
                 ("a snap heard", {"description": "A snappy filter.", "snap": 1.8}),
                 ("a decay heard", {"description": "A short decay.", "late": -25.0}),
                 ("a pitched lead needs no low end", {"low": 0.0})]
        for name, changes in cases:
            with self.subTest(name):
                bank = [self.fake("a%d" % i, lufs=-14.0 + 0.1 * i) for i in range(5)] + [self.fake("b", **changes)]
                bank += [self.fake("c%d" % i, category="bass-mid") for i in range(3)]
                report.judge(bank)
                self.assertEqual(bank[5]["fails"], [])

    def test_phase_distortion_counts_where_taking_the_dcw_away_moves_the_spectrum(self):
        bank = [self.fake("a", dcw=1.6), self.fake("b", dcw=1.4), self.fake("c", dcw=0.0)]
        report.judge(bank)
        self.assertEqual([r["pd"] for r in bank], [True, False, False])
        self.assertEqual([r["fails"] for r in bank], [[], [], []])

    def test_twins_are_caught_and_a_moving_sound_passes(self):
        twin = self.fake("b")
        bank = [self.fake("a"), dict(twin, name="b2", xml="b2.xml"), twin,
                self.fake("wobble", description="A wobble.", swing=4.0)]
        report.judge(bank)
        self.assertEqual([r["fails"] for r in bank], [[], ["twins"], ["twins"], []])
