#!/usr/bin/python3
"""Renders every factory preset through build/tools/corvane_render and measures it as a sound
designer would: loudness (BS.1770, gated), true peak, spectral balance, harmonic richness, movement,
edge clicks and the nearest other preset; checks the bank's floors.

    tools/presets/bank_report.py [--render build/tools/corvane_render] [--jobs 3]
                                 [--table resources/presets/bank_report.md] [--check] [--calibrate]

--table writes the report as a Markdown table (kept next to the presets so a change shows in
review); --check exits 1 when a floor fails; --calibrate rewrites tools/presets/levels.json so that
every preset sits at its category's loudness target (then run make_factory_presets.py again).
Needs Debian's python3-numpy and python3-scipy.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
from concurrent.futures import ThreadPoolExecutor

import numpy as np
from scipy import signal
from scipy.io import wavfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
PRESETS = os.path.join(ROOT, "resources", "presets")
LEVELS = os.path.join(HERE, "levels.json")
RATE = 48000
HOLD_SECONDS = 2.0
HOLD_TAIL = 0.5

# Keys: C2 (36) for basses, C3 (48) for everything played higher.
BASS_KEY, HIGH_KEY = 36, 48


def phrase_from(key, steps):
    return " ".join("-:%g" % s if n is None else "%d:%g" % (key + n, s) for n, s in steps)


BASS_PHRASE = [(0, 0.375), (0, 0.125), (None, 0.125), (7, 0.25), (10, 0.125), (12, 0.5), (None, 0.25),
               (5, 0.25), (3, 0.25), (0, 0.5)]
LEAD_PHRASE = [(0, 0.5), (3, 0.25), (7, 0.25), (10, 0.5), (8, 0.25), (7, 0.25), (3, 0.5), (0, 1.0)]
PLUCK_PHRASE = [(0, 0.25), (7, 0.25), (12, 0.25), (15, 0.25), (19, 0.25), (15, 0.25), (12, 0.5), (None, 0.25),
                (0, 0.5)]
PAD_PHRASE = [(0, 2.5), (3, 2.0)]
PERC_PHRASE = [(0, 0.125), (None, 0.125), (0, 0.125), (None, 0.375), (0, 0.125), (None, 0.125), (7, 0.125),
               (None, 0.125), (0, 0.125), (None, 0.375)]
FX_PHRASE = [(0, 2.5), (None, 0.5)]

# category: (key, phrase, tail seconds)
CATEGORY_PLAY = {
    "init": (BASS_KEY, BASS_PHRASE, 1.0), "bass-reese": (BASS_KEY, BASS_PHRASE, 1.0),
    "bass-sub": (BASS_KEY, BASS_PHRASE, 1.0), "bass-mid": (BASS_KEY, BASS_PHRASE, 1.0),
    "bass-motion": (BASS_KEY, BASS_PHRASE, 1.0), "bass-resonant": (BASS_KEY, BASS_PHRASE, 1.0),
    "leads": (HIGH_KEY, LEAD_PHRASE, 1.0), "plucks": (HIGH_KEY, PLUCK_PHRASE, 1.5),
    "textures": (HIGH_KEY, PAD_PHRASE, 1.5), "percussion": (HIGH_KEY, PERC_PHRASE, 1.0),
    "fx": (HIGH_KEY, FX_PHRASE, 1.5), "performance": (None, [(0, 4.0)], 1.0),
}
SILENT_BY_DESIGN = {"init_performance_canvas.xml"}
# The init sound is the instrument's defaults, parameter for parameter, so its level is theirs.
DEFAULTS_BY_DESIGN = {"init_clean.xml"}
# The init sounds are neutral starting points with every shaping block off; the PD saw itself carries
# only 1-2 % of its energy above 1 kHz at C2, so they are held to the harmonics, not to that share.
NEUTRAL_CATEGORIES = {"init"}

BRIGHT_WORDS = {"saw", "saws", "square", "pulse", "reese", "acid", "brass", "brassy", "lead", "glass", "glassy",
                "bright", "scream", "screaming", "chip", "clav", "pluck", "supersaw", "hoover", "303", "pwm",
                "sync", "harpsichord", "razor", "buzz", "squelch", "metallic"}
SOFT_WORDS = {"sine", "pure", "whistle", "flute", "theremin", "mallet", "marimba", "vibraphone", "tom"}
MOTION_WORDS = {"wobble", "wobbling", "sweep", "swept", "pump", "pumping", "vibrato", "tremolo"}
BAND_EDGES = [0, 250, 2000, 8000, RATE / 2]
BAND_NAMES = ["<250", "250-2k", "2k-8k", ">8k"]
THIRD_OCTAVES = [1000 * 2 ** (k / 3) for k in range(-15, 13)]  # 31.5 Hz .. 16 kHz

FLOORS = {
    "loudness": "category phrase -18..-10 LUFS, within 3 LU of the category median, true peak <= -0.5 dBTP "
                "(not the empty canvas nor init clean, which is the instrument's defaults)",
    "character": "bright words: harmonics 2-20 >= -20 dB under the fundamental, >= 5 % energy above 1 kHz "
                 "(the init sounds: the harmonics only)",
    "identity": "at least 100 presets use phase distortion (DCW > 0.15 on a sounding oscillator, or modulated)",
    "intent": "LFO and matrix amounts routed; motion words move a band >= 3 dB or pitch >= 10 cents",
    "twins": "nearest preset >= 1.5 dB third-octave or >= 3 dB level envelope apart",
    "register": "patterns sound in their register; arpeggios play more than one pitch",
    "edges": "no note start, end or retrigger steps by more than 10x the local level",
}
IDENTITY_MINIMUM = 100
# Floors that --check holds.
HELD_FLOORS = {"loudness", "character", "intent", "twins", "register", "edges"}


# ---------------------------------------------------------------- measurement


def k_weighted(x, rate=RATE):
    """The BS.1770 K-weighting: a high shelf and a high pass, designed for any rate from the analogue
    prototype, as the standard's reference code does."""
    import math
    f0, gain, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = math.tan(math.pi * f0 / rate)
    vh = 10 ** (gain / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf_b = [(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0]
    shelf_a = [1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0]
    f0, q = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * f0 / rate)
    high_a = [1, 2 * (k * k - 1) / (1 + k / q + k * k), (1 - k / q + k * k) / (1 + k / q + k * k)]
    high_b = [1, -2, 1]
    return signal.lfilter(high_b, high_a, signal.lfilter(shelf_b, shelf_a, x, axis=0), axis=0)


def integrated_loudness(x, rate=RATE):
    """Gated integrated loudness in LUFS of a (samples, channels) signal; -inf when all is gated out."""
    weighted = k_weighted(x, rate)
    block, step = int(0.4 * rate), int(0.1 * rate)
    if len(weighted) < block:
        return float("-inf")
    starts = range(0, len(weighted) - block + 1, step)
    powers = np.array([np.sum(np.mean(weighted[s:s + block] ** 2, axis=0)) for s in starts])
    with np.errstate(divide="ignore"):
        loudness = -0.691 + 10 * np.log10(powers)
    kept = powers[loudness > -70]
    if kept.size == 0:
        return float("-inf")
    relative = -0.691 + 10 * np.log10(np.mean(kept)) - 10
    kept = powers[(loudness > -70) & (loudness > relative)]
    return float(-0.691 + 10 * np.log10(np.mean(kept)))


def true_peak_db(x):
    up = signal.resample_poly(x, 4, 1, axis=0)
    return 20 * np.log10(max(np.max(np.abs(up)), 1e-9))


def power_spectrum(mono, rate=RATE):
    window = signal.windows.hann(len(mono))
    spectrum = np.abs(np.fft.rfft(mono * window)) ** 2
    return np.fft.rfftfreq(len(mono), 1 / rate), spectrum


def band_shares(freqs, spectrum, edges=BAND_EDGES):
    total = max(np.sum(spectrum), 1e-30)
    return [float(np.sum(spectrum[(freqs >= lo) & (freqs < hi)]) / total) for lo, hi in zip(edges, edges[1:])]


def harmonic_richness(mono, key_hz, rate=RATE):
    """(fundamental Hz, harmonics 2-20 against the fundamental in dB). The fundamental is the lowest
    octave of the key (two down to two up) that carries a partial within 20 dB of the strongest."""
    freqs, spectrum = power_spectrum(mono, rate)

    def around(f, width=0.02):
        return float(np.sum(spectrum[(freqs > f * (1 - width)) & (freqs < f * (1 + width))]))

    candidates = [key_hz * 2 ** k for k in range(-2, 3) if key_hz * 2 ** k > 20]
    powers = [around(f) for f in candidates]
    strongest = max(max(powers), 1e-30)
    f0 = next((f for f, p in zip(candidates, powers) if p >= strongest * 0.01), key_hz)
    harmonics = sum(around(h * f0) for h in range(2, 21) if h * f0 < rate / 2 * 0.95)
    return f0, 10 * np.log10(max(harmonics, 1e-30) / max(around(f0), 1e-30))


def frames(mono, size, hop):
    count = max(0, 1 + (len(mono) - size) // hop)
    return np.stack([mono[i * hop:i * hop + size] for i in range(count)]) if count else np.zeros((0, size))


def movement(mono, rate=RATE, start=0.25, end=HOLD_SECONDS):
    """(largest band level swing in dB, pitch swing in cents) over a held note: 5th to 95th percentile."""
    segment = mono[int(start * rate):int(end * rate)]
    size, hop = 2048, 256
    window = signal.windows.hann(size)
    spectra = np.abs(np.fft.rfft(frames(segment, size, hop) * window, axis=1)) ** 2
    freqs = np.fft.rfftfreq(size, 1 / rate)
    if len(spectra) < 4:
        return 0.0, 0.0
    totals = np.sum(spectra, axis=1)
    loud = totals > np.max(totals) * 1e-3
    if not np.any(loud):
        return 0.0, 0.0
    swing = 0.0
    mean_shares = band_shares(freqs, np.mean(spectra, axis=0))
    for (lo, hi), share in zip(zip(BAND_EDGES, BAND_EDGES[1:]), mean_shares):
        if share < 0.05:
            continue
        level = 10 * np.log10(np.sum(spectra[loud][:, (freqs >= lo) & (freqs < hi)], axis=1) + 1e-20)
        swing = max(swing, float(np.percentile(level, 95) - np.percentile(level, 5)))
    # Pitch: follow a strong partial above 300 Hz (or above 100 Hz when there is none), in 85 ms
    # frames, interpolated between bins and held within 3 % so it cannot jump to a neighbour.
    size, hop = 4096, 512
    spectra = np.abs(np.fft.rfft(frames(segment, size, hop) * signal.windows.hann(size), axis=1)) ** 2
    freqs = np.fft.rfftfreq(size, 1 / rate)
    totals = np.sum(spectra, axis=1)
    if len(spectra) < 4:
        return swing, 0.0
    loud = totals > np.max(totals) * 1e-3
    if not np.any(loud):
        return swing, 0.0
    average = np.mean(spectra[loud], axis=0)
    high = (freqs > 300) & (freqs < 4000)
    band = high if np.max(average[high]) > np.max(average) * 1e-4 else (freqs > 100) & (freqs < 4000)
    if not np.any(average[band] > 0):
        return swing, 0.0
    peak_bin = int(np.argmax(np.where(band, average, 0)))
    reach = max(1, int(peak_bin * 0.03))
    tracked, strength = [], []
    for spectrum in spectra[loud]:
        lo = max(1, peak_bin - reach)
        local = lo + int(np.argmax(spectrum[lo:peak_bin + reach + 1]))
        a, b, c = np.log(spectrum[local - 1:local + 2] + 1e-30)
        offset = 0.5 * (a - c) / (a - 2 * b + c) if (a - 2 * b + c) < 0 else 0.0
        tracked.append((local + offset) * rate / size)
        strength.append(spectrum[local])
    # Only frames where the partial stands out: a fading partial reads as noise, not pitch.
    strength = np.array(strength)
    tracked = np.array(tracked)[strength > np.max(strength) * 0.01]
    tracked = tracked[tracked > 0]
    if tracked.size < 4:
        return swing, 0.0
    cents = 1200 * np.log2(tracked / np.median(tracked))
    return swing, float(np.percentile(cents, 95) - np.percentile(cents, 5))


def edge_steps(x, events, rate=RATE):
    """The largest sample step within 1 ms before to 3 ms after each note event, against the largest
    step of the signal 5 to 30 ms either side; the worst ratio over all events."""
    steps = np.max(np.abs(np.diff(x, axis=0)), axis=1)
    worst = 0.0
    ms = rate // 1000
    for t in events:
        near = steps[max(0, t - ms):t + 3 * ms]
        around = np.concatenate([steps[max(0, t - 30 * ms):max(0, t - 5 * ms)], steps[t + 5 * ms:t + 30 * ms]])
        if near.size == 0:
            continue
        local = max(float(np.max(around)) if around.size else 0.0, 1e-4)
        worst = max(worst, float(np.max(near)) / local)
    return worst


def third_octave_profile(mono, rate=RATE):
    freqs, spectrum = power_spectrum(mono, rate)
    levels = []
    for centre in THIRD_OCTAVES:
        lo, hi = centre * 2 ** (-1 / 6), centre * 2 ** (1 / 6)
        levels.append(np.sum(spectrum[(freqs >= lo) & (freqs < hi)]))
    levels = 10 * np.log10(np.array(levels) / max(np.sum(spectrum), 1e-30) + 1e-12)
    return np.maximum(levels, -60.0)


def level_envelope(mono, rate=RATE):
    size = int(0.05 * rate)
    rms = np.sqrt(np.mean(frames(mono, size, size) ** 2, axis=1) + 1e-20)
    db = 20 * np.log10(rms)
    return np.maximum(db - np.max(db), -60.0)


def frame_notes(mono, rate=RATE):
    """The MIDI note of the lowest strong partial of each 85 ms frame that is not near silence."""
    size = 4096
    spectra = np.abs(np.fft.rfft(frames(mono, size, size // 2) * signal.windows.hann(size), axis=1)) ** 2
    freqs = np.fft.rfftfreq(size, 1 / rate)
    totals = np.sum(spectra, axis=1)
    notes = []
    for spectrum, total in zip(spectra, totals):
        if total < np.max(totals) * 1e-3:
            continue
        usable = np.where(freqs > 25, spectrum, 0)
        peaks, _ = signal.find_peaks(usable, height=np.max(usable) * 10 ** (-15 / 10))
        if len(peaks):
            notes.append(int(round(69 + 12 * np.log2(freqs[peaks[0]] / 440))))
    return notes


# ---------------------------------------------------------------- presets


def read_manifest():
    root = ElementTree.parse(os.path.join(PRESETS, "manifest.xml")).getroot()
    for category in root.iter("category"):
        for preset in category.iter("preset"):
            yield {"category": category.get("id"), "xml": preset.get("xml"), "name": preset.get("displayName"),
                   "flagship": preset.get("flagship") == "true", "tags": preset.get("tags"),
                   "description": (preset.findtext("description") or "").strip()}


def read_preset(path):
    root = ElementTree.parse(path).getroot()
    params = {p.get("id"): float(p.get("value")) for p in root.iter("PARAM")}
    pattern = root.find("PATTERN")
    steps = [int(s.get("note")) for s in pattern.iter("STEP")] if pattern is not None else []
    return params, steps


def words_of(entry):
    return set(re.findall(r"[a-z0-9&]+", " ".join((entry["name"], entry["tags"], entry["description"])).lower()))


def routes(params):
    """(source, destination, depth) of every matrix target that is switched on."""
    found = []
    for slot in range(1, 9):
        source = int(params.get("mod%dSource" % slot, 0))
        for target in range(1, 9):
            dest = int(params.get("mod%dTarget%dDest" % (slot, target), 0))
            depth = params.get("mod%dTarget%dDepth" % (slot, target), 0.0)
            if source and dest and depth:
                found.append((source, dest, depth))
    return found


def uses_phase_distortion(params):
    sounding = []
    ring = params.get("mode", 0) == 1
    if params.get("osc1Level", 0) > -40:
        sounding.append(params.get("osc1DcwDepth", 0))
    if params.get("osc2Level", -90) > -40 or ring:
        sounding.append(params.get("osc2DcwDepth", 0))
    if params.get("subMode", 0) == 1 and params.get("subLevel", -90) > -30:
        sounding.append(params.get("subDcwDepth", 0))
    moved = any(dest in (4, 5, 13, 23) and abs(depth) >= 0.15 for _, dest, depth in routes(params))
    return any(d > 0.15 for d in sounding) or moved


def unrouted_amounts(params):
    problems = []
    lfo_routed = any(source == 5 for source, _, _ in routes(params))
    if params.get("lfo1Depth", 0) > 0 and not lfo_routed:
        problems.append("lfo depth unrouted")
    if lfo_routed and params.get("lfo1Depth", 0) <= 0:
        problems.append("lfo route with depth 0")
    return problems


BASS_WORDS = {"bass", "sub", "reese", "303", "acid"}


def preset_key(entry, params):
    """The key a musician plays it from: C2 for basses, C3 for the rest; a performance preset by
    what its words promise, whatever its pattern root says."""
    key, _, _ = CATEGORY_PLAY[entry["category"]]
    if key is None:
        key = BASS_KEY if words_of(entry) & BASS_WORDS else HIGH_KEY
    return key


def render(renderer, preset, phrase, tail, out):
    subprocess.run([renderer, preset, out, phrase, str(RATE), str(tail)], check=True, capture_output=True)
    _, data = wavfile.read(out)
    return data.astype(np.float64) / (2 ** 31 if data.dtype == np.int32 else 1.0)


def phrase_events(steps, key):
    events, t, previous = [], 0.0, None
    for note, seconds in steps:
        start = int(round(t * RATE))
        if previous is not None or note is not None:
            events.append(start)
        previous = note
        t += seconds
    if previous is not None:
        events.append(int(round(t * RATE)))
    return sorted(set(events))


def measure(entry, renderer, workdir):
    path = os.path.join(PRESETS, entry["xml"])
    params, pattern = read_preset(path)
    key = preset_key(entry, params)
    _, steps, tail = CATEGORY_PLAY[entry["category"]]
    stem = os.path.join(workdir, entry["xml"][:-4])
    phrase = render(renderer, path, phrase_from(key, steps), tail, stem + "_phrase.wav")
    held = render(renderer, path, "%d:%g" % (key, HOLD_SECONDS), HOLD_TAIL, stem + "_held.wav")
    held_mono = np.mean(held, axis=1)
    key_hz = 440 * 2 ** ((key - 69) / 12)
    sustain = held_mono[int(0.005 * RATE):int(1.005 * RATE)]
    freqs, spectrum = power_spectrum(sustain)
    f0, richness = harmonic_richness(sustain, key_hz)
    swing, cents = movement(held_mono)
    notes = frame_notes(np.mean(phrase, axis=1)[:int(sum(s for _, s in steps) * RATE)])
    perform = int(params.get("performMode", 0))
    return {
        **entry, "key": key, "params": params, "pattern": pattern, "perform": perform,
        "lufs": integrated_loudness(phrase), "tp": true_peak_db(phrase),
        "bands": band_shares(freqs, spectrum), "above1k": band_shares(freqs, spectrum, [0, 1000, RATE / 2])[1],
        "f0": f0, "richness": richness, "swing": swing, "cents": cents,
        "edges": edge_steps(phrase, phrase_events(steps if perform == 0 else [(0, steps[0][1])], key)),
        "profile": third_octave_profile(held_mono), "envelope": level_envelope(held_mono),
        "pitches": len({n for n in notes if notes.count(n) >= max(2, 0.15 * len(notes))}),
        "register": float(np.median(notes)) if notes else float("nan"),
        "pd": uses_phase_distortion(params), "unrouted": unrouted_amounts(params),
    }


# ---------------------------------------------------------------- floors


def nearest(results):
    for r in results:
        best = None
        for other in results:
            if other is r:
                continue
            spectral = float(np.mean(np.abs(r["profile"] - other["profile"])))
            envelope = float(np.mean(np.abs(r["envelope"] - other["envelope"])))
            score = max(spectral / 1.5, envelope / 3.0)  # twins are close in both
            if best is None or score < best[0]:
                best = (score, other["name"], spectral, envelope)
        r["nearest"], r["nearest_spectral"], r["nearest_envelope"] = best[1], best[2], best[3]
        r["twin"] = best[2] < 1.5 and best[3] < 3.0


def judge(results):
    medians = {}
    for r in results:
        if r["xml"] not in SILENT_BY_DESIGN | DEFAULTS_BY_DESIGN:
            medians.setdefault(r["category"], []).append(r["lufs"])
    medians = {c: float(np.median(v)) for c, v in medians.items()}
    nearest(results)
    for r in results:
        words = words_of(r)
        fails = []
        silent = r["xml"] in SILENT_BY_DESIGN
        if not silent and r["xml"] not in DEFAULTS_BY_DESIGN:
            median = medians[r["category"]]
            if not (-18 <= r["lufs"] <= -10 and abs(r["lufs"] - median) <= 3 and r["tp"] <= -0.5):
                fails.append("loudness")
        r["bright"] = bool(words & BRIGHT_WORDS) and not (words & SOFT_WORDS) and r["perform"] != 1
        bright_enough = r["above1k"] >= 0.05 or r["category"] in NEUTRAL_CATEGORIES
        if r["bright"] and not silent and not (r["richness"] >= -20 and bright_enough):
            fails.append("character")
        if not r["pd"]:
            fails.append("identity")
        r["moving"] = r["category"] == "bass-motion" or bool(words & MOTION_WORDS)
        if r["unrouted"] or (r["moving"] and not (r["swing"] >= 3 or r["cents"] >= 10)):
            fails.append("intent")
        if r["twin"]:
            fails.append("twins")
        if r["perform"] == 2 and r["pitches"] < 2:
            fails.append("register")
        if r["perform"] == 1 and not silent and not register_ok(r):
            fails.append("register")
        if r["edges"] > 10:
            fails.append("edges")
        r["fails"] = [f for f in fails if f != "identity"]
        r["identity_fail"] = "identity" in fails
    return medians


def register_ok(r):
    """A bass pattern centres between G1 and E3, any other at C3 or above."""
    if np.isnan(r["register"]):
        return False
    return 31 <= r["register"] <= 52 if r["key"] == BASS_KEY else r["register"] >= 48


# ---------------------------------------------------------------- output


def fmt_table(headers, rows):
    lines = ["| " + " | ".join(headers) + " |", "|" + "|".join("---" for _ in headers) + "|"]
    lines += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return "\n".join(lines)


def summary(results, medians):
    rows = []
    categories = list(dict.fromkeys(r["category"] for r in results))
    for category in categories + ["all"]:
        members = [r for r in results if category in ("all", r["category"])]
        sounding = [r["lufs"] for r in members if r["xml"] not in SILENT_BY_DESIGN]
        count = lambda floor: sum(1 for r in members if floor not in r["fails"])  # noqa: E731
        rows.append([category, len(members), "%.1f" % np.median(sounding), "%.1f" % min(sounding),
                     "%.1f" % max(sounding), "%.1f" % max(r["tp"] for r in members),
                     count("loudness"), count("character"), sum(1 for r in members if r["pd"]), count("intent"),
                     count("twins"), count("register"), count("edges"), sum(1 for r in members if not r["fails"])])
    return fmt_table(["category", "presets", "median LUFS", "min", "max", "max dBTP", "loudness ok", "character ok",
                      "phase distortion", "intent ok", "no twin", "register ok", "edges ok", "all floors"], rows)


def per_preset(results):
    rows = []
    for r in results:
        bands = " / ".join("%.0f" % (100 * b) for b in r["bands"])
        rows.append([r["category"], r["name"] + (" *" if r["flagship"] else ""), "%.1f" % r["lufs"], "%.1f" % r["tp"],
                     bands, "%.1f" % (100 * r["above1k"]), "%.1f" % r["richness"], "%.1f" % r["swing"], "%.0f" % r["cents"], "%.1f" % r["edges"],
                     "%s (%.1f, %.1f)" % (r["nearest"], r["nearest_spectral"], r["nearest_envelope"]),
                     "yes" if r["pd"] else "no", ", ".join(r["fails"] + r["unrouted"]) or "-"])
    return fmt_table(["category", "preset", "LUFS", "dBTP", "energy % " + " / ".join(BAND_NAMES), "% >1k", "harm. dB",
                      "swing dB", "pitch ct", "edge x", "nearest (spectrum dB, envelope dB)", "PD", "floors failed"],
                     rows)


def report_text(results, medians):
    floors = "\n".join("- %s: %s" % (k, v) for k, v in FLOORS.items())
    return ("# Factory bank report\n\nWritten by `tools/presets/bank_report.py --table`: every preset rendered at "
            "48 kHz with a phrase of its category (basses from C2, others from C3; a held key for the "
            "performance presets) and a held note of %g s. Energy shares and harmonics (2-20 against the "
            "fundamental) are measured on the held note's first second, swing (band level, 5th to 95th "
            "percentile) and pitch movement on its sustain; loudness, true peak and edges on the phrase. "
            "Chip arp chaos plays a random arpeggio, so its figures move a little from run to run. Presets using phase distortion: %d of %d "
            "(floor %d).\n\nFloors:\n%s\n\n## Bank\n\n%s\n\n## Presets\n\n%s\n"
            % (HOLD_SECONDS, sum(1 for r in results if r["pd"]), len(results), IDENTITY_MINIMUM, floors,
               summary(results, medians), per_preset(results)))


def calibrate(results, medians):
    """Moves each preset's trim toward its category target, held under the true-peak ceiling."""
    levels = json.load(open(LEVELS)) if os.path.exists(LEVELS) else {}
    targets = {"percussion": -15.0, "plucks": -14.5}
    for r in results:
        if r["xml"] in SILENT_BY_DESIGN | DEFAULTS_BY_DESIGN or not np.isfinite(r["lufs"]):
            continue
        step = targets.get(r["category"], -14.0) - r["lufs"]
        if r["tp"] > -0.6:  # the limiter is working: back off until the peaks clear the floor
            step = min(step, -0.5)
        trim = levels.get(r["xml"], 0.0)
        untrimmed = r["params"].get("outputGain", -6.0) - trim
        levels[r["xml"]] = round(max(-60.0 - untrimmed, min(6.0 - untrimmed, trim + step)), 2)
    with open(LEVELS, "w") as out:
        json.dump(dict(sorted(levels.items())), out, indent=1)
        out.write("\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--render", default=os.path.join(ROOT, "build", "tools", "corvane_render"))
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--table")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--calibrate", action="store_true")
    parser.add_argument("--keep", help="folder to keep the renders in")
    parser.add_argument("--only", help="comma-separated file names: measure these and print their figures")
    args = parser.parse_args()

    entries = list(read_manifest())
    if args.only:
        chosen = [e for e in entries if e["xml"] in args.only.split(",")]
        with tempfile.TemporaryDirectory() as scratch:
            with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
                for r in pool.map(lambda e: measure(e, args.render, args.keep or scratch), chosen):
                    print("%-28s %6.1f LUFS %5.1f dBTP  bands %s  >1k %4.1f%%  harm %5.1f  swing %4.1f  ct %4.0f  edge %4.1f"
                          % (r["xml"], r["lufs"], r["tp"], "/".join("%.0f" % (100 * b) for b in r["bands"]),
                             100 * r["above1k"], r["richness"], r["swing"], r["cents"], r["edges"]))
        return 0
    with tempfile.TemporaryDirectory() as scratch:
        workdir = args.keep or scratch
        os.makedirs(workdir, exist_ok=True)
        with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            results = list(pool.map(lambda e: measure(e, args.render, workdir), entries))
    medians = judge(results)
    text = report_text(results, medians)
    if args.table:
        with open(args.table, "w", encoding="utf-8", newline="\n") as out:
            out.write(text)
    print(summary(results, medians))
    if args.calibrate:
        calibrate(results, medians)
    failing = [r for r in results if HELD_FLOORS & set(r["fails"])]
    for r in failing:
        print("%-28s %s" % (r["xml"], ", ".join(r["fails"] + r["unrouted"])))
    pd_count = sum(1 for r in results if r["pd"])
    print("phase distortion: %d of %d (floor %d)" % (pd_count, len(results), IDENTITY_MINIMUM))
    if args.check and (failing or pd_count < IDENTITY_MINIMUM):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
