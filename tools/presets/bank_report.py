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
from concurrent.futures import ProcessPoolExecutor
from functools import partial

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
DCW_SECONDS = 1.5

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
    "register": "patterns sound in their register; arpeggios play more than one pitch; the category phrase an "
                "octave up stays within 3 LU of the category median there",
    "limiter": "the limiter takes at most 1 LU from the category phrase",
    "character": "bright words: harmonics 2-20 >= -20 dB under the fundamental, >= 5 % energy above 1 kHz "
                 "(the init sounds: the harmonics only)",
    "identity": "at least 110 presets use phase distortion: taking their DCW away (depths and DCW routes at 0) "
                "moves the held note's third-octave spectrum by >= 1.5 dB RMS",
    "pitch": "basses (not the performance presets) carry their note: >= 60 % of the held note's energy on its "
             "harmonics; > 5 % below 120 Hz on the bass phrase (C2-C3) unless the description asks for a sub layer",
    "envelope": "a snap promised is heard (the brightness falls >= 1.5x in the first half second); a decay "
                "promised falls >= 10 dB by 1.5 s of a held note",
    "intent": "LFO and matrix amounts routed; motion words move a band >= 3 dB or pitch >= 10 cents",
    "twins": "nearest preset >= 1.5 dB third-octave or >= 3 dB level envelope apart",
    "edges": "no note start, end or retrigger steps by more than 10x the local level",
}
IDENTITY_MINIMUM = 110
# Taking the DCW away must move the spectrum this much (dB RMS over third-octave bands) to count.
DCW_CHANGE_DB = 1.5
LIMITER_SHARE_LU = 1.0
HARMONIC_SHARE = 0.6
LOW_SHARE = 0.05
SNAP_RATIO = 1.5
DECAY_DB = -10.0
# Floors that --check holds.
HELD_FLOORS = {"loudness", "character", "intent", "twins", "register", "edges", "limiter", "pitch", "envelope"}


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


def dcw_change(held, plain, rate=RATE):
    """How far a held note's spectrum moves without its phase distortion: dB RMS over the third-octave
    bands of the first DCW_SECONDS of each."""
    length = min(len(held), len(plain), int(DCW_SECONDS * rate))
    return float(np.sqrt(np.mean((third_octave_profile(plain[:length]) - third_octave_profile(held[:length])) ** 2)))


def low_end_share(x, rate=RATE, below=120.0):
    freqs, spectrum = power_spectrum(np.mean(x, axis=1) if x.ndim == 2 else x, rate)
    return band_shares(freqs, spectrum, [0, below, rate / 2])[0]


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


def harmonic_share(mono, f0, rate=RATE, reach=0.15):
    """The share of the energy that lies within reach x f0 of a harmonic of f0: a periodic note scores
    near 1, white noise about 2 x reach."""
    freqs, spectrum = power_spectrum(mono, rate)
    order = freqs / f0
    on_harmonic = (np.abs(order - np.round(order)) <= reach) & (np.round(order) >= 1)
    return float(np.sum(spectrum[on_harmonic]) / max(np.sum(spectrum), 1e-30))


def spectral_centroid(mono, rate=RATE):
    freqs, spectrum = power_spectrum(mono, rate)
    return float(np.sum(freqs * spectrum) / max(np.sum(spectrum), 1e-30))


def brightness_fall(mono, rate=RATE):
    """How far the spectral centroid falls from a note's strike (5-45 ms) to its body (0.25-0.45 s): a
    filter or DCW snap halves it, a static tone keeps it near 1."""
    strike = spectral_centroid(mono[int(0.005 * rate):int(0.045 * rate)], rate)
    body = spectral_centroid(mono[int(0.25 * rate):int(0.45 * rate)], rate)
    return strike / max(body, 1.0)


def late_level(envelope, start=1.5, end=HOLD_SECONDS, frame=0.05):
    """The level of a held note's envelope from 1.5 s to its release, in dB against its peak."""
    part = envelope[int(start / frame):int(end / frame)]
    return float(np.mean(part)) if part.size else 0.0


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


def preset_with(path, changes):
    """The preset's text with the given parameter values in place of its own."""
    with open(path, encoding="utf-8") as source:
        text = source.read()
    for pid, value in changes.items():
        text, found = re.subn(r'(<PARAM id="%s" value=")[^"]*"' % re.escape(pid), r'\g<1>%s"' % value, text)
        if not found:
            text = text.replace("<PARAMS>", '<PARAMS>\n  <PARAM id="%s" value="%s"/>' % (pid, value), 1)
    return text


DCW_DESTINATIONS = {4, 5, 13}  # osc1 dcw, osc2 dcw, sub dcw


def without_dcw(params):
    """The changes that take a preset's phase distortion away: every DCW depth and DCW route at 0."""
    changes = {pid: 0 for pid in ("osc1DcwDepth", "osc2DcwDepth", "subDcwDepth")}
    for pid, value in params.items():
        if re.fullmatch(r"mod\d+Target\d+Dest", pid) and int(value) in DCW_DESTINATIONS:
            changes[pid[:-4] + "Depth"] = 0
    return changes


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


def render(renderer, jobs):
    """Renders each job (preset, phrase, tail seconds, out file, parameter changes or None) in one run
    of the renderer; a job with changes renders a copy of the preset with them. Returns the samples."""
    lines = []
    for preset, phrase, tail, out, changes in jobs:
        if changes:
            variant = out[:-4] + ".xml"
            with open(variant, "w", encoding="utf-8") as copy:
                copy.write(preset_with(preset, changes))
            preset = variant
        lines.append("\t".join((preset, out, phrase, str(RATE), str(tail))))
    done = subprocess.run([renderer, "--batch"], input="\n".join(lines) + "\n", text=True, capture_output=True)
    if done.returncode != 0:
        raise RuntimeError("%s failed (status %d):\n%s" % (renderer, done.returncode, done.stderr))
    rendered = []
    for job in jobs:
        _, data = wavfile.read(job[3])
        rendered.append(data.astype(np.float64) / (2 ** 31 if data.dtype == np.int32 else 1.0))
    return rendered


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
    held_note = "%d:%g" % (key, HOLD_SECONDS)
    # Beside the phrase and the held note: the phrase an octave up and the note's first 1.5 s without
    # its phase distortion (none to take away: nothing to render).
    dcw_off = without_dcw(params)
    has_dcw = any(params.get(pid, 0) for pid in dcw_off)
    jobs = [(path, phrase_from(key, steps), tail, stem + "_phrase.wav", None),
            (path, phrase_from(key + 12, steps), tail, stem + "_higher.wav", None),
            (path, held_note, HOLD_TAIL, stem + "_held.wav", None)]
    if has_dcw:
        jobs.append((path, "%d:%g" % (key, DCW_SECONDS), 0, stem + "_nodcw.wav", dcw_off))
    phrase, higher, held, *plain = render(renderer, jobs)
    # The limiter has no attack and rests at unity under its ceiling, so a phrase that never reaches the
    # ceiling owes it nothing; one that does is rendered again with the limiter off.
    ceiling = 10 ** (params.get("limiterCeilingDb", -0.3) / 20)
    limited = params.get("limiterEnable", 1) > 0.5 and np.max(np.abs(phrase)) >= ceiling - 1e-4
    open_phrase = render(renderer, [(path, phrase_from(key, steps), tail, stem + "_open.wav",
                                     {"limiterEnable": 0})])[0] if limited else phrase
    held_mono = np.mean(held, axis=1)
    lufs = integrated_loudness(phrase)
    profile = third_octave_profile(held_mono)
    envelope = level_envelope(held_mono)
    key_hz = 440 * 2 ** ((key - 69) / 12)
    sustain = held_mono[int(0.005 * RATE):int(1.005 * RATE)]
    freqs, spectrum = power_spectrum(sustain)
    f0, richness = harmonic_richness(sustain, key_hz)
    swing, cents = movement(held_mono)
    notes = frame_notes(np.mean(phrase, axis=1)[:int(sum(s for _, s in steps) * RATE)])
    perform = int(params.get("performMode", 0))
    return {
        **entry, "key": key, "params": params, "pattern": pattern, "perform": perform,
        "lufs": lufs, "tp": true_peak_db(phrase), "lufs_higher": integrated_loudness(higher),
        "limiter": integrated_loudness(open_phrase) - lufs if np.isfinite(lufs) else 0.0,
        "bands": band_shares(freqs, spectrum), "above1k": band_shares(freqs, spectrum, [0, 1000, RATE / 2])[1],
        "f0": f0, "richness": richness, "swing": swing, "cents": cents,
        "harmonic": harmonic_share(sustain, f0), "low": low_end_share(phrase),
        "snap": brightness_fall(held_mono), "late": late_level(envelope),
        "dcw": dcw_change(held_mono, np.mean(plain[0], axis=1)) if plain else 0.0,
        "edges": edge_steps(phrase, phrase_events(steps if perform == 0 else [(0, steps[0][1])], key)),
        "profile": profile, "envelope": envelope,
        "pitches": len({n for n in notes if notes.count(n) >= max(2, 0.15 * len(notes))}),
        "register": float(np.median(notes)) if notes else float("nan"),
        "unrouted": unrouted_amounts(params),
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


SUB_LAYER_WORDS = ("sub layer", "sub under it", "a sub below")
SNAP_WORDS = {"snap", "snaps", "snappy", "snapping"}
DECAY_WORDS = {"decay", "decays", "decaying"}
BASS_CATEGORIES = {"bass-reese", "bass-sub", "bass-mid", "bass-motion", "bass-resonant"}


def category_medians(results, field):
    medians = {}
    for r in results:
        if r["xml"] not in SILENT_BY_DESIGN | DEFAULTS_BY_DESIGN:
            medians.setdefault(r["category"], []).append(r[field])
    return {c: float(np.median(v)) for c, v in medians.items()}


def pitch_ok(r):
    """A bass carries its note and, unless it asks for a sub layer under it, its low end."""
    wants_sub = any(words in r["description"].lower() for words in SUB_LAYER_WORDS)
    return r["harmonic"] >= HARMONIC_SHARE and (r["low"] > LOW_SHARE or wants_sub)


def envelope_ok(r, words):
    snap = not (words & SNAP_WORDS) or r["snap"] >= SNAP_RATIO
    decay = not (words & DECAY_WORDS) or r["late"] <= DECAY_DB
    return snap and decay


def judge(results):
    medians = category_medians(results, "lufs")
    higher_medians = category_medians(results, "lufs_higher")
    nearest(results)
    for r in results:
        words = words_of(r)
        fails = []
        silent = r["xml"] in SILENT_BY_DESIGN
        levelled = not silent and r["xml"] not in DEFAULTS_BY_DESIGN
        if levelled:
            median = medians[r["category"]]
            if not (-18 <= r["lufs"] <= -10 and abs(r["lufs"] - median) <= 3 and r["tp"] <= -0.5):
                fails.append("loudness")
        r["bright"] = bool(words & BRIGHT_WORDS) and not (words & SOFT_WORDS) and r["perform"] != 1
        bright_enough = r["above1k"] >= 0.05 or r["category"] in NEUTRAL_CATEGORIES
        if r["bright"] and not silent and not (r["richness"] >= -20 and bright_enough):
            fails.append("character")
        r["pd"] = r["dcw"] >= DCW_CHANGE_DB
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
        if levelled and abs(r["lufs_higher"] - higher_medians[r["category"]]) > 3:
            fails.append("register")
        if levelled and r["limiter"] > LIMITER_SHARE_LU:
            fails.append("limiter")
        if r["category"] in BASS_CATEGORIES and not pitch_ok(r):
            fails.append("pitch")
        if not silent and not envelope_ok(r, words):
            fails.append("envelope")
        if r["edges"] > 10:
            fails.append("edges")
        r["fails"] = list(dict.fromkeys(f for f in fails if f != "identity"))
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
        higher = [r["lufs_higher"] for r in members if r["xml"] not in SILENT_BY_DESIGN]
        rows.append([category, len(members), "%.1f" % np.median(sounding), "%.1f" % min(sounding),
                     "%.1f" % max(sounding), "%.1f" % (max(higher) - min(higher)), "%.1f" % max(r["tp"] for r in members),
                     "%.1f" % max(r["limiter"] for r in members),
                     count("loudness"), count("limiter"), count("character"), sum(1 for r in members if r["pd"]),
                     count("pitch"), count("envelope"), count("intent"), count("twins"), count("register"),
                     count("edges"), sum(1 for r in members if not r["fails"])])
    return fmt_table(["category", "presets", "median LUFS", "min", "max", "spread +12", "max dBTP", "max limiter LU",
                      "loudness ok", "limiter ok", "character ok", "phase distortion", "pitch ok", "envelope ok",
                      "intent ok", "no twin", "register ok", "edges ok", "all floors"], rows)


def per_preset(results):
    rows = []
    for r in results:
        bands = " / ".join("%.0f" % (100 * b) for b in r["bands"])
        rows.append([r["category"], r["name"] + (" *" if r["flagship"] else ""), "%.1f" % r["lufs"],
                     "%.1f" % r["lufs_higher"], "%.1f" % r["limiter"], "%.1f" % r["tp"], bands,
                     "%.1f" % (100 * r["above1k"]), "%.1f" % r["richness"], "%.0f" % (100 * r["harmonic"]),
                     "%.1f" % (100 * r["low"]), "%.1f" % r["snap"], "%.0f" % r["late"], "%.1f" % r["swing"],
                     "%.0f" % r["cents"], "%.1f" % r["edges"],
                     "%s (%.1f, %.1f)" % (r["nearest"], r["nearest_spectral"], r["nearest_envelope"]),
                     "%.1f" % r["dcw"], ", ".join(r["fails"] + r["unrouted"]) or "-"])
    return fmt_table(["category", "preset", "LUFS", "LUFS +12", "limiter LU", "dBTP",
                      "energy % " + " / ".join(BAND_NAMES), "% >1k", "harm. dB", "harm. %", "% <120", "snap x",
                      "late dB", "swing dB", "pitch ct", "edge x", "nearest (spectrum dB, envelope dB)", "DCW dB",
                      "floors failed"], rows)


def report_text(results, medians):
    floors = "\n".join("- %s: %s" % (k, v) for k, v in FLOORS.items())
    return ("# Factory bank report\n\nWritten by `tools/presets/bank_report.py --table`: every preset rendered at "
            "48 kHz with a phrase of its category (basses from C2, others from C3; a held key for the "
            "performance presets), the same phrase an octave up (LUFS +12) and with the limiter off (limiter "
            "LU: how much louder it is then), a held note of %g s, and that note with every DCW depth and DCW "
            "route at 0 (DCW dB: how far its third-octave spectrum moves, RMS). Energy shares, harmonics (2-20 "
            "against the fundamental) and the harmonic share (energy on the note's harmonics) are measured on "
            "the held note's first second, swing (band level, 5th to 95th percentile) and pitch movement on "
            "its sustain, snap (spectral centroid at the strike against the body) and late level (1.5-2 s "
            "against the peak) on the whole note; loudness, true peak, edges and the share below 120 Hz on "
            "the phrase. "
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
        # The preset's own level, limiter off, goes to the target, so the limiter only catches peaks.
        step = targets.get(r["category"], -14.0) - (r["lufs"] + max(0.0, r["limiter"]))
        if r["tp"] > -0.6:  # the limiter is working: back off until the peaks clear the floor
            step = min(step, -0.5)
        if r["limiter"] > 0.8 * LIMITER_SHARE_LU:  # it leans on the limiter: its peaks come down too
            step = min(step, -0.6 * r["limiter"])
        elif r["limiter"] > 0.3 * LIMITER_SHARE_LU:  # near its share already: never back up
            step = min(step, 0.0)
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
            with ProcessPoolExecutor(max_workers=max(1, args.jobs)) as pool:
                for r in pool.map(partial(measure, renderer=args.render, workdir=args.keep or scratch), chosen):
                    print("%-28s %6.1f LUFS (+12: %5.1f, limiter %4.1f) %5.1f dBTP  bands %s  >1k %4.1f%%  harm %5.1f "
                          "(%3.0f%%)  <120 %4.1f%%  snap %3.1f late %4.0f  swing %4.1f  ct %4.0f  edge %4.1f  dcw %4.1f"
                          % (r["xml"], r["lufs"], r["lufs_higher"], r["limiter"], r["tp"],
                             "/".join("%.0f" % (100 * b) for b in r["bands"]), 100 * r["above1k"], r["richness"],
                             100 * r["harmonic"], 100 * r["low"], r["snap"], r["late"], r["swing"], r["cents"],
                             r["edges"], r["dcw"]))
        return 0
    with tempfile.TemporaryDirectory() as scratch:
        workdir = args.keep or scratch
        os.makedirs(workdir, exist_ok=True)
        with ProcessPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            results = list(pool.map(partial(measure, renderer=args.render, workdir=workdir), entries))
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
