#!/usr/bin/env python3
"""Writes the factory presets, the preset manifest and the preview images under resources/
(the logo in resources/logo/ is drawn by hand).

    python3 tools/presets/make_factory_presets.py [repository root] [renderer]

The preview images are drawn from renders by build/tools/corvane_render (or the given renderer); the
level trims come from levels.json, which `bank_report.py --calibrate` keeps.

Every preset is a "PARAMS" tree in the factory form: no layout version (so loading runs the
migration from the oldest layout, which reads the legacy "stereoMode"), no display name, a
"MACROS" child, and a "PATTERN" child for the performance presets. Each lists the sound
parameters it cares about; what it leaves out loads at its default. The output is deterministic.
"""

import hashlib
import json
import math
import os
import re
import struct
import subprocess
import sys
import tempfile
import wave
import zlib
from xml.sax.saxutils import escape, quoteattr

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from factory_presets import CATEGORIES, PREVIEW_SOURCES  # noqa: E402


def envelope(prefix):
    return [prefix + stage for stage in ("Attack", "Decay", "Sustain", "Release")]


# The parameters a preset lists, in the order it lists them; what it leaves out loads at its default.
SOUND = [
    "osc1Wave", "osc1DcwDepth", *envelope("osc1Dcw"), "osc1Level", "osc1PulseWidth", "osc1Semitone", "osc1Fine",
    "syncOsc1", "osc2Wave", "osc2DcwDepth", *envelope("osc2Dcw"), "osc2Level", "osc2Detune", "osc2DetuneHz",
    "detuneMode", "osc2PhaseOffset", "osc2PulseWidth", "osc2Semitone", "osc2Fine", "syncOsc2", "oscRelation", "oscDrift",
    "subMode", "subWave", "subOctave", "subSemitone", "subFine", "subDcwDepth", "subLevel", "subDriveSend", "subRouting",
    "noiseLevel", "noiseColour", "noiseRouting", "mode", "driveMix", "drive", "velToDrive", "driveGain",
    "driveAutoMakeup", "driveMode", "drivePosition", "feedbackAmount", "feedbackTone", "feedbackPosition",
    "filterEnabled", "filterCutoff", "filterReso", "filterEnvAmount", "velToFilterEnv", "filterModel", "phaseMix",
    "phaseStereo", "phaseNotch", *envelope("filter"), *envelope("amp"), "glideTime", "legato", "phaseMode",
    "stereoMode", "octave", "reeseBeat", "reeseSpread", "reeseLock", "pdMorphAmount", "monoLowEnabled", "monoLowFreq",
    "outputGain", "limiterEnable", "limiterCeilingDb", "lfo1Rate", "lfo1Depth", "lfo1Shape", "lfo1Sync", "lfo1Phase",
    "lfo1Retrig", "mbdEnable", "mbdMix", "mbdLowAmount", "mbdMidAmount", "mbdHighAmount", "modFxEnable", "modFxMode",
    "modFxRate", "modFxDepth", "modFxFeedback", "modFxMix", "postEqEnable", "postEqTilt", "delayEnable",
    "delayPingPong", "delayTimeMs", "delayFeedback", "delayTone", "delayMix", "reverbEnable", "reverbPredelayMs",
    "reverbBandwidth", "reverbDecay", "reverbDamping", "reverbMix", "crushEnable", "crushBits", "crushRateHz",
    "crushMix", "mod1Source", "mod1Target1Dest", "mod1Target1Depth",
    *["mod2Target%d%s" % (target, part) for target in range(1, 5) for part in ("Dest", "Depth")],
    "mod2Source", "matrix2Mode", "mod4Source",
    *["mod4Target%d%s" % (target, part) for target in range(1, 3) for part in ("Dest", "Depth")],
]

PERFORM = [
    "keyRoot", "keyScale", "performMode", "holdReleaseMode", "seqRetrigger", "patternRoot", "patternSyncDiv",
    "arpMode", "arpRate", "arpOctaves", "arpGate", "arpSwing", "mod3Source", "mod3Target1Dest", "mod3Target1Depth",
]

# Ranges, defaults, steps and choice entries are the instrument's own: the parameter table it is built
# from, which build/tools/corvane_param_table prints (or the program that CORVANE_PARAM_TABLE names).
PARAMETER_TABLE = os.environ.get("CORVANE_PARAM_TABLE") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "build", "tools", "corvane_param_table")


def read_parameter_table(program=PARAMETER_TABLE):
    """id: (low, high, default, step) for floats; ("choice", entries, default) for choices; ("bool", default)."""
    dump = json.loads(subprocess.run([program], check=True, capture_output=True, text=True).stdout)
    specs = {}
    for row in dump["parameters"]:
        if row["kind"] == "choice":
            specs[row["id"]] = ("choice", row["entries"], row["default"])
        elif row["kind"] == "switch":
            specs[row["id"]] = ("bool", row["default"])
        else:
            specs[row["id"]] = (row["low"], row["high"], row["default"], row["step"])
    return specs


_parameter_specs = {}


ALIASES = {
    "w1": "osc1Wave", "w2": "osc2Wave", "d1": "osc1DcwDepth", "d1d": "osc1DcwDecay", "d1s": "osc1DcwSustain",
    "d2": "osc2DcwDepth", "l1": "osc1Level", "l2": "osc2Level", "pw1": "osc1PulseWidth", "sync1": "syncOsc1",
    "dt": "osc2Detune", "semi2": "osc2Semitone", "fine2": "osc2Fine", "drift": "oscDrift", "sub": "subLevel",
    "noise": "noiseLevel", "ncol": "noiseColour", "ring": "mode", "drv": "drive", "dmode": "driveMode",
    "cut": "filterCutoff", "res": "filterReso", "fenv": "filterEnvAmount", "fmod": "filterModel",
    "fa": "filterAttack", "fd": "filterDecay", "fs": "filterSustain", "aa": "ampAttack", "ad": "ampDecay", "as": "ampSustain",
    "ar": "ampRelease", "glide": "glideTime", "leg": "legato", "stereo": "stereoMode", "oct": "octave",
    "beat": "reeseBeat", "spread": "reeseSpread", "morph": "pdMorphAmount", "out": "outputGain",
    "lrate": "lfo1Rate", "ldepth": "lfo1Depth", "lshape": "lfo1Shape", "lsync": "lfo1Sync", "mbd": "mbdEnable",
    "pingpong": "delayPingPong", "delfb": "delayFeedback", "perf": "performMode", "scale": "keyScale",
    "arp": "arpMode", "arpoct": "arpOctaves", "div": "patternSyncDiv",
    "d1a": "osc1DcwAttack", "d1r": "osc1DcwRelease", "d2a": "osc2DcwAttack", "d2d": "osc2DcwDecay",
    "d2s": "osc2DcwSustain", "pw2": "osc2PulseWidth", "semi1": "osc1Semitone", "fine1": "osc1Fine",
    "subm": "subMode", "subw": "subWave", "subd": "subDcwDepth", "suboct": "subOctave", "fb": "feedbackAmount",
    "ftone": "feedbackTone", "fr": "filterRelease", "dpos": "drivePosition", "dgain": "driveGain",
    "mbdl": "mbdLowAmount", "mbdm": "mbdMidAmount", "mbdh": "mbdHighAmount", "tilt": "postEqTilt",
    "sync2": "syncOsc2", "lphase": "lfo1Phase", "lretrig": "lfo1Retrig", "arprate": "arpRate", "gate": "arpGate",
    "swing": "arpSwing", "keyroot": "keyRoot", "hz": "osc2DetuneHz", "dtmode": "detuneMode",
    "dlytime": "delayTimeMs", "revdecay": "reverbDecay", "crushbits": "crushBits", "crushrate": "crushRateHz",
}

BASS_CATEGORIES = {"init", "bass-reese", "bass-sub", "bass-mid", "bass-motion", "bass-resonant"}

# Matrix destinations by short name (the index is the destination number of the matrix).
DESTINATIONS = {"cutoff": 1, "drive": 2, "amp": 3, "dcw1": 4, "dcw2": 5, "sub": 6, "pitch": 7, "level1": 8,
                "level2": 9, "detune": 10, "reso": 14, "fenv": 15, "noise": 20, "pw1": 21, "pw2": 22, "morph": 23,
                "beat": 24, "spread": 25, "phasemix": 26, "notch": 27, "feedback": 28, "mbdlow": 29, "lfodepth": 18, "lforate": 17, "semi1": 55,
                "semi2": 57}
SOURCES = {"velocity": 1, "key": 2, "wheel": 3, "lfo": 5, "dcw1env": 6, "filterenv": 8, "ampenv": 9,
           "random": 10, "smooth": 11}

# Key scaling by depth: "keytrack" moves the cutoff 48 x depth semitones over the whole keyboard (4.5 an
# octave at depth 1), "keylevel" the level 24 x depth dB (2.3 dB an octave at depth 1).
KEY_SCALING = {"keytrack": DESTINATIONS["cutoff"], "keylevel": 19}

# Effects given as one amount: switch the block on and set its mix (and the mode for the modulation effect).
EFFECTS = {
    "chorus": [("modFxEnable", 1), ("modFxMode", 0), ("modFxMix", None)],
    "phaser": [("modFxEnable", 1), ("modFxMode", 2), ("modFxMix", None)],
    "dly": [("delayEnable", 1), ("delayMix", None)],
    "rev": [("reverbEnable", 1), ("reverbMix", None)],
    "crush": [("crushEnable", 1), ("crushMix", None), ("crushBits", 8)],
    "eq": [("postEqEnable", 1), ("postEqTilt", None)],
}

# Where each kind of sound starts. Phase distortion is the instrument's voice: every archetype opens
# the DCW, and most shape it with its envelope.
ARCHETYPES = {
    "defaults": {},
    "init": {"d1": 1.0, "d1s": 1.0},
    "reese": {"d1": 1.0, "d1s": 1.0, "l2": -1, "d2": 1.0, "d2s": 1.0, "dt": 10, "beat": 1.0, "spread": 0.4,
              "cut": 5000, "res": 0.15, "drv": 6, "sub": -12, "eq": 6, "ad": 0.3, "as": 0.9, "ar": 0.15},
    "sub": {"sub": -4, "w1": "halfsine", "l1": -14, "d1": 0.35, "cut": 900, "ad": 0.6, "as": 0.9, "ar": 0.25,
            "monoLowFreq": 160},
    "mid": {"d1": 1.0, "d1d": 0.3, "d1s": 0.8, "cut": 4000, "res": 0.25, "fenv": 14, "fd": 0.35, "drv": 5,
            "eq": 4, "ad": 0.4, "as": 0.7},
    "motion": {"d1": 0.7, "cut": 900, "res": 0.35, "lrate": 2, "ldepth": 0.7, "drv": 7, "l2": -6, "d2": 0.6, "dt": 6,
               "lfo": [("cutoff", 0.5), ("dcw1", 0.4)]},
    "acid": {"w1": "ressaw", "d1": 0.8, "d1d": 0.22, "d1s": 0.25, "fmod": "diode", "cut": 450, "res": 0.7,
             "fenv": 28, "fd": 0.22, "fs": 0.1, "drv": 8, "glide": 0.05, "ad": 0.5, "as": 0.6},
    "lead": {"d1": 1.0, "d1d": 0.6, "d1s": 0.9, "cut": 8000, "res": 0.2, "fenv": 10, "glide": 0.03, "aa": 0.01,
             "ar": 0.35, "dly": 0.2, "eq": 3},
    "pluck": {"d1": 1.0, "d1d": 0.35, "d1s": 0.1, "as": 0.0, "ad": 0.8, "ar": 0.5, "fenv": 18, "fd": 0.3,
              "fs": 0.0, "cut": 2000, "rev": 0.2},
    "pad": {"d1": 0.5, "d1a": 1.2, "d1d": 2.0, "d1s": 0.6, "aa": 1.2, "ad": 1.5, "as": 0.85, "ar": 2.5, "l2": -4,
            "d2": 0.5, "dt": 8, "cut": 3000, "lrate": 0.25, "ldepth": 0.4, "lfo": [("dcw1", 0.3), ("cutoff", 0.15)],
            "rev": 0.35, "stereo": "wide"},
    "perc": {"d1": 1.0, "d1d": 0.06, "d1s": 0.0, "as": 0.0, "ad": 0.25, "ar": 0.15, "fenv": 20, "fd": 0.08,
             "fs": 0.0, "cut": 3000, "drv": 4},
    "fx": {"d1": 0.7, "aa": 0.3, "ad": 2.0, "as": 0.5, "ar": 1.5, "rev": 0.3, "cut": 4000},
    "seq": {"d1": 0.8, "d1d": 0.18, "d1s": 0.25, "cut": 1400, "res": 0.4, "fenv": 20, "fd": 0.2, "ad": 0.3,
            "as": 0.4, "ar": 0.1, "drv": 4},
}

PATTERNS = {
    "canvas": (16, []),
    "acid": (16, [(0, 0, 0, 1), (2, 12, 1, 0), (3, 0, 0, 0), (5, 3, 0, 1), (6, 5, 1, 0), (8, 0, 0, 0),
                  (10, 7, 0, 1), (11, 10, 0, 0), (13, 12, 1, 1), (14, 3, 0, 0)]),
    "dub": (16, [(0, 0, 0, 1), (3, 0, 0, 0), (6, 7, 0, 0), (8, 0, 0, 1), (11, 5, 0, 0), (14, 3, 0, 0)]),
    "bell": (8, [(0, 12, 0, 1), (2, 19, 0, 0), (3, 15, 0, 0), (5, 24, 0, 1), (7, 14, 0, 0)]),
    "jungle": (32, [(0, 0, 1, 1), (1, 0, 0, 0), (6, 3, 0, 0), (10, 0, 0, 1), (16, 7, 1, 0), (17, 7, 0, 0),
                    (22, 5, 0, 0), (26, 3, 0, 1), (30, 0, 0, 0)]),
    "triplet": (12, [(0, 0, 0, 1), (1, 12, 0, 0), (2, 7, 0, 0), (3, 0, 0, 1), (4, 10, 1, 0), (5, 10, 0, 0),
                     (6, 0, 0, 1), (8, 15, 0, 0), (9, 3, 0, 1), (11, 7, 0, 0)]),
    "garage": (16, [(0, 0, 0, 1), (3, 3, 0, 0), (5, 7, 0, 0), (7, 10, 0, 1), (10, 5, 0, 0), (13, 8, 0, 0)]),
    "gate": (16, [(i, 0, 0, 1 if i % 4 == 0 else 0) for i in range(0, 16, 2)]),
}

MACRO_NAMES = {
    "defaults": ["GROW", "MOTION", "WEIGHT", "AIR"], "init": ["GROW", "MOTION", "WEIGHT", "AIR"], "reese": ["GROWL", "DRIFT", "WEIGHT", "AIR"],
    "sub": ["PUNCH", "MOTION", "DEPTH", "AIR"], "mid": ["BITE", "MOTION", "WEIGHT", "AIR"],
    "motion": ["GRIND", "WOBBLE", "WEIGHT", "AIR"], "acid": ["SQUELCH", "MOTION", "WEIGHT", "AIR"],
    "lead": ["EDGE", "VIBE", "BODY", "AIR"], "pluck": ["STRIKE", "SHIMMER", "BODY", "SPACE"],
    "pad": ["BLOOM", "DRIFT", "DEPTH", "AIR"], "perc": ["SNAP", "MOTION", "BODY", "NOISE"],
    "fx": ["CHAOS", "MOTION", "WEIGHT", "AIR"], "seq": ["ACCENT", "MOTION", "WEIGHT", "AIR"],
}
MACRO_DESTINATIONS = [("drive", 0.35), ("oscDrift", 0.4), ("filterCutoff", -0.4), ("noiseLevel", 0.55)]


def table():
    if not _parameter_specs:
        _parameter_specs.update(read_parameter_table())
    return ({pid: _parameter_specs[pid] for pid in SOUND},
            {pid: _parameter_specs[pid] for pid in PERFORM})


# Tags, names and descriptions name sounds, genres and techniques, never a maker or a product. The refused
# words are kept as the first 16 hex digits of their SHA-256, so this tree names none of them itself.
REFUSED_WORDS = {
    "00170c24f8724a47", "031127867c2cf195", "0b44d4a67f510967", "127880a76de95de3", "19af2f572ff37300",
    "1d0e1bac0cb69a45", "24a1fccfbe5f551e", "3ee15b8a77ecd8a7", "3fba4e6a50adcfbf", "422ecd511e55cec1",
    "436f604f3bb414c1", "475e28f09524c07e", "487dc591135f2d67", "49810297606553db", "4d838399b9974192",
    "507f9328604ed92a", "53eeb36a6e8ac427", "550139a3a4338ebe", "59585cf3b6b1310c", "5a952c0295467093",
    "5cf38ac2f623a223", "63cc98599f0a945b", "694daad88528276c", "6a7e0d45685223d3", "7154388f93b194d8",
    "761ce27c3ebe71ac", "77e821400e30d2c8", "7efe83011fb6ea27", "80537d65d479a2f9", "8280f4b2d12b4900",
    "89ad47620e0b27c7", "8e10418a437b8cdc", "97d3953bc34aae33", "9ac9073fd38c4841", "9f45aa99ad9ab5c8",
    "a50128d59f482a86", "a718c5f3ea5234d2", "af04e1532f0f3606", "b072730c3484ff3a", "b4ccff1ddf3da123",
    "bc31050d72dc7334", "c933ad59e1c8abe6", "c9a2501991aa94dd", "d0ef1b045e8396bb", "f2337a37baa27144",
    "f2f61d3e2eab2d3e", "f473cc50b8627e2f", "fbd963e8a1661f64", "fc04f0aef70c386a"
}


# Model numbers that stand for one instrument. A few catalogue names carry them as genre words and keep
# them; tags and descriptions, which are ours to word, name the sound instead.
REFUSED_MODEL_WORDS = {"8bd9c0d453533757", "d72a11d264e74646", "b123f95a5578ac2f", "34b36454cab2e784"}


def refused_word(text, refused=REFUSED_WORDS):
    """The first word of the text (hyphenated words whole and in parts) that names a maker or a product."""
    for word in re.findall(r"[a-z0-9]+(?:-[a-z0-9]+)*", text.lower()):
        for candidate in [word] + word.split("-"):
            if hashlib.sha256(candidate.encode()).hexdigest()[:16] in refused:
                return candidate
    return None


def word_fault(xml, display, tags, description):
    """Why a preset's display name, tags or description may not stand (it names a maker or a product),
    or None."""
    everything = REFUSED_WORDS | REFUSED_MODEL_WORDS
    for field, text, refused in (("display name", display, REFUSED_WORDS), ("tags", tags, everything),
                                 ("description", description, everything)):
        word = refused_word(text, refused)
        if word:
            return ("%s: %r in its %s names a maker or a product; name the sound, genre or technique instead"
                    % (xml, word, field))
    return None


def resolve(name):
    return ALIASES.get(name, name)


def choice_index(spec, value):
    entries = spec[1]
    if isinstance(value, str):
        return entries.index(value)
    assert 0 <= value < len(entries), value
    return int(value)


def plain(spec, value):
    if spec[0] == "choice":
        return choice_index(spec, value)
    if spec[0] == "bool":
        return 1 if value else 0
    low, high, _, step = spec
    assert low <= value <= high, (value, spec)
    return round(value) if step else value


def default_of(spec):
    return spec[2] if spec[0] == "choice" else spec[1] if spec[0] == "bool" else spec[2]


def fmt(value):
    if isinstance(value, int):
        return str(value)
    text = ("%.6f" % value).rstrip("0").rstrip(".")
    return text if text not in ("", "-0") else "0"


def preset_values(archetype, overrides, trim=0.0, home_key=48):
    sound, perform = table()
    listed = dict(sound)
    if archetype == "seq":
        listed.update(perform)
    values = {pid: default_of(spec) for pid, spec in listed.items()}

    settings = dict(ARCHETYPES[archetype])
    settings.update(overrides)
    for key, value in settings.items():
        if key in ("pattern", "root", "base"):
            continue
        if key in EFFECTS:
            for pid, fixed in EFFECTS[key]:
                values[pid] = value if fixed is None else fixed
            continue
        if key == "lfo":  # [(destination, depth), ...] from LFO 1
            assert len(value) <= 4, value
            # Both ways about the set value, so a vibrato stays centred on the note.
            values.update({"mod2Source": SOURCES["lfo"], "matrix2Mode": 2})
            for target, (dest, depth) in enumerate(value, 1):
                values.update({"mod2Target%dDest" % target: DESTINATIONS[dest], "mod2Target%dDepth" % target: depth})
            continue
        if key in KEY_SCALING:  # the key source on the cutoff or the level, through the "mod" slot
            assert "mod" not in settings, overrides
            target = 1 + list(KEY_SCALING).index(key)
            values.update({"mod4Source": SOURCES["key"], "mod4Target%dDest" % target: KEY_SCALING[key],
                           "mod4Target%dDepth" % target: value})
            continue
        if key == "mod":  # (source, [(destination, depth), ...]): one more route, e.g. an envelope to pitch
            source, targets = value
            values["mod4Source"] = SOURCES[source]
            for target, (dest, depth) in enumerate(targets, 1):
                values.update({"mod4Target%dDest" % target: DESTINATIONS[dest], "mod4Target%dDepth" % target: depth})
            continue
        if key == "trim":
            continue
        pid = resolve(key)
        assert pid in listed, (key, archetype)
        values[pid] = value

    # Every preset sits at its category's loudness: the report's calibration keeps a trim per preset,
    # and the limiter catches the odd peak a little under full scale. The init sound stays the
    # instrument's defaults.
    if archetype != "defaults":
        values["limiterCeilingDb"] = -1.5
    values["outputGain"] = round(values["outputGain"] + trim, 2)
    # The key source is note / 127: the set cutoff and level are moved to sound as written at the home key.
    if "keytrack" in settings:
        shift = 48 * settings["keytrack"] * home_key / 127
        values["filterCutoff"] = round(min(20000.0, max(20.0, values["filterCutoff"] * 2 ** (-shift / 12))), 1)
    if "keylevel" in settings:
        values["outputGain"] = round(values["outputGain"] - 24 * settings["keylevel"] * home_key / 127, 2)
    assert -60 <= values["outputGain"] <= 6, (values["outputGain"], overrides)
    if "root" in settings:
        values["patternRoot"] = settings["root"]

    # An LFO amount with nowhere to go is a knob that does nothing.
    assert (values["lfo1Depth"] > 0) == (values["mod2Source"] == SOURCES["lfo"]), overrides

    # Ring mode multiplies the oscillators: a muted osc 2 would silence the whole voice.
    if values.get("mode") in (1, "ring") and "l2" not in settings:
        values["osc2Level"] = 0.0

    for pid, spec in listed.items():
        values.setdefault(pid, default_of(spec))
    return [(pid, plain(listed[pid], values[pid])) for pid in listed]


def preset_home_key(category, overrides):
    """The key a preset is voiced and measured at: its phrase's root, else C2 for basses and C3 otherwise."""
    return overrides.get("root", 36 if category in BASS_CATEGORIES else 48)


def preset_xml(archetype, overrides, trim=0.0, home_key=48):
    lines = ["<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "", "<PARAMS>"]
    for pid, value in preset_values(archetype, overrides, trim, home_key):
        lines.append("  <PARAM id=\"%s\" value=\"%s\"/>" % (pid, fmt(value)))
    lines.append("  <MACROS>")
    for index, (name, (dest, depth)) in enumerate(zip(MACRO_NAMES[archetype], MACRO_DESTINATIONS)):
        lines.append("    <MACRO index=\"%d\" name=\"%s\" dest=\"%s\" depth=\"%s\"/>" % (index, name, dest, fmt(depth)))
    lines.append("  </MACROS>")
    if "pattern" in overrides:
        count, steps = PATTERNS[overrides["pattern"]]
        # Steps are written in the register they sound in when the pattern root's key is held.
        base = overrides.get("base", overrides.get("root", 60))
        lines.append("  <PATTERN stepCount=\"%d\">" % count)
        for index, offset, tie, accent in steps:
            lines.append("    <STEP index=\"%d\" note=\"%d\" tie=\"%d\" accent=\"%d\" vel=\"%s\"/>"
                         % (index, base + offset, tie, accent, fmt(0.9 if accent else 0.72)))
        lines.append("  </PATTERN>")
    lines.append("</PARAMS>")
    return "\n".join(lines) + "\n"


def manifest_xml():
    lines = ["<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<presetManifest version=\"1\">"]
    for cid, name, presets in CATEGORIES:
        lines.append("  <category id=%s name=%s displayCount=\"%d\">" % (quoteattr(cid), quoteattr(name), len(presets)))
        for xml, display, flagship, tags, description, _, _ in presets:
            star = " flagship=\"true\"" if flagship else ""
            lines.append("    <preset xml=%s displayName=%s%s tags=%s>"
                         % (quoteattr(xml), quoteattr(display), star, quoteattr(tags)))
            lines.append("      <description>%s</description>" % escape(description))
            lines.append("    </preset>")
        lines.append("  </category>")
    lines.append("</presetManifest>")
    return "\n".join(lines) + "\n"


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def held_note(renderer, preset, key, seconds=1.5):
    """The preset holding one key, rendered by the real processor: mono samples in -1..1."""
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "held.wav")
        subprocess.run([renderer, preset, out, "%d:%g" % (key, seconds), "48000", "0.1"], check=True,
                       capture_output=True)
        with wave.open(out, "rb") as wav:
            width, channels, data = wav.getsampwidth(), wav.getnchannels(), wav.readframes(wav.getnframes())
    assert width == 3, width
    count = len(data) // (3 * channels)
    samples = []
    for i in range(count):
        frame = 0.0
        for ch in range(channels):
            at = (i * channels + ch) * 3
            frame += int.from_bytes(data[at:at + 3], "little", signed=True) / 8388608.0
        samples.append(frame / channels)
    return samples


def preview_png(samples, width=160, height=90):
    """A dark card with the preset's own wave (30 ms of its held note) over its level envelope; the
    hue follows its brightness (zero crossings), from amber for dark sounds to cyan for bright ones."""
    rate = 48000
    window = samples[int(0.4 * rate):int(0.43 * rate)]
    peak = max(max(abs(v) for v in window), 1e-6)
    crossings = sum(1 for a, b in zip(window, window[1:]) if (a < 0) != (b < 0)) / 0.03
    hue = 0.08 + 0.42 * min(1.0, math.log2(1 + crossings / 60.0) / 6.0)
    accent = [int(255 * (0.55 + 0.45 * math.cos(2 * math.pi * (hue + k / 3.0)))) for k in range(3)]
    wave_rows = 62
    curve = []
    for x in range(width):
        part = window[x * len(window) // width:(x + 1) * len(window) // width] or [0.0]
        curve.append((min(part) / peak, max(part) / peak))
    column = len(samples) // width
    envelope = []
    for x in range(width):
        part = samples[x * column:(x + 1) * column]
        rms = math.sqrt(sum(v * v for v in part) / max(1, len(part)))
        envelope.append(max(0.0, 1 + 20 * math.log10(max(rms, 1e-6)) / 48.0))
    top = max(max(envelope), 1e-6)

    rows = []
    for y in range(height):
        row = []
        shade = 18 + int(14 * y / height)
        for x in range(width):
            glow = 0.0
            if y < wave_rows:
                lo, hi = (wave_rows / 2 - v * wave_rows * 0.42 for v in curve[x])
                distance = 0.0 if hi <= y <= lo else min(abs(y - lo), abs(y - hi))
                glow = max(0.0, 1.0 - distance / 2.0)
            elif height - 2 - y < envelope[x] / top * (height - wave_rows - 6):
                glow = 0.35
            row.extend(int(shade + (c - shade) * glow) for c in accent)
        rows.append(row)
    return png(width, height, rows)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode, **({} if mode == "wb" else {"encoding": "utf-8", "newline": "\n"})) as out:
        out.write(data)


def main():
    """make_factory_presets.py [repository root] [renderer]; the renderer (build/tools/corvane_render by
    default) draws the preview images from the presets' own sound."""
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    renderer = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "build", "tools", "corvane_render")
    presets = os.path.join(root, "resources", "presets")
    levels_path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "levels.json")
    levels = json.load(open(levels_path)) if os.path.exists(levels_path) else {}
    names, keys = set(), {}
    for cid, _, entries in CATEGORIES:
        for xml, display, _, tags, description, archetype, overrides in entries:
            assert xml not in names, xml
            fault = word_fault(xml, display, tags, description)
            if fault:
                sys.exit(fault)
            assert 3 <= len([t for t in tags.split(",") if t.strip()]) <= 5, xml
            names.add(xml)
            keys[xml] = preset_home_key(cid, overrides)
            write(os.path.join(presets, xml), preset_xml(archetype, overrides, levels.get(xml, 0.0), keys[xml]))
    assert len(names) == 128, len(names)
    write(os.path.join(presets, "manifest.xml"), manifest_xml())

    assert len(PREVIEW_SOURCES) == 64 and set(PREVIEW_SOURCES.values()) <= names
    for stem, xml in PREVIEW_SOURCES.items():
        samples = held_note(renderer, os.path.join(presets, xml), keys[xml])
        write(os.path.join(root, "resources", "previews", stem + "_preview.png"), preview_png(samples))


if __name__ == "__main__":
    main()
