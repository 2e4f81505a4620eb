#!/usr/bin/env python3
"""Writes the factory presets, the preset manifest, the preview images and the logo under resources/.

    python3 tools/presets/make_factory_presets.py [repository root]

Every preset is a "PARAMS" tree in the factory form: no layout version (so loading runs the
migration from the oldest layout, which reads the legacy "stereoMode"), no display name, a
"MACROS" child, and a "PATTERN" child for the performance presets. Each lists the sound
parameters it cares about; what it leaves out loads at its default. The output is deterministic.
"""

import math
import os
import struct
import sys
import zlib
from xml.sax.saxutils import escape, quoteattr

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from factory_presets import CATEGORIES, PREVIEW_STEMS  # noqa: E402

# id: (low, high, default, step) for floats; ("choice", entries, default) for choices; ("bool", default)
F = lambda lo, hi, d, step=0: (lo, hi, d, step)  # noqa: E731
C = lambda entries, d: ("choice", entries, d)  # noqa: E731
B = lambda d: ("bool", d)  # noqa: E731

WAVES = ["saw", "square", "pulse", "sinepulse", "halfsine", "ressaw", "restriangle", "restrapezoid", "pwm", "respulse"]
ENV = lambda a, d, s, r: [F(0.001, 8, a), F(0.001, 8, d), F(0, 1, s), F(0.001, 8, r)]  # noqa: E731


def envelope(prefix, a, d, s, r):
    return list(zip([prefix + n for n in ("Attack", "Decay", "Sustain", "Release")], ENV(a, d, s, r)))


SOUND = [
    ("osc1Wave", C(WAVES, 0)), ("osc1DcwDepth", F(0, 1, 0)), *envelope("osc1Dcw", 0.005, 0.5, 0.8, 0.3),
    ("osc1Level", F(-90, 6, 0)), ("osc1PulseWidth", F(0.05, 0.95, 0.5)), ("osc1Semitone", F(-24, 24, 0, 1)),
    ("osc1Fine", F(-50, 50, 0, 1)), ("syncOsc1", B(0)),
    ("osc2Wave", C(WAVES, 0)), ("osc2DcwDepth", F(0, 1, 0)), *envelope("osc2Dcw", 0.005, 0.5, 0.8, 0.3),
    ("osc2Level", F(-90, 6, -90)), ("osc2Detune", F(-100, 100, 0)), ("osc2DetuneHz", F(-20, 20, 0)),
    ("detuneMode", C(["ct", "hz"], 0)), ("osc2PhaseOffset", F(-180, 180, 0)), ("osc2PulseWidth", F(0.05, 0.95, 0.5)),
    ("osc2Semitone", F(-24, 24, 0, 1)), ("osc2Fine", F(-50, 50, 0, 1)), ("syncOsc2", B(0)),
    ("oscRelation", C(["free", "edit", "follow"], 0)), ("oscDrift", F(0, 1, 0)),
    ("subMode", C(["sine", "pd"], 0)), ("subWave", C(WAVES, 0)), ("subOctave", C(["-2", "-1", "0", "+1", "+2"], 1)),
    ("subSemitone", F(-12, 12, 0, 1)), ("subFine", F(-50, 50, 0, 1)), ("subDcwDepth", F(0, 1, 0)),
    ("subLevel", F(-120, 0, -90)), ("subDriveSend", F(0, 1, 1)), ("subRouting", C(["drive blend", "clean post"], 0)),
    ("noiseLevel", F(-90, 0, -90)), ("noiseColour", C(["white", "pink", "brown"], 0)), ("noiseRouting", F(0, 1, 0)),
    ("mode", C(["mix", "ring"], 0)), ("driveMix", F(0, 1, 1)), ("drive", F(0, 24, 0)), ("velToDrive", F(0, 1, 0)),
    ("driveGain", F(-12, 24, 0)), ("driveAutoMakeup", B(0)), ("driveMode", C(["soft", "diode", "fold"], 0)),
    ("drivePosition", C(["pre filter", "post filter"], 0)), ("feedbackAmount", F(0, 1, 0)),
    ("feedbackTone", F(80, 12000, 2500)), ("feedbackPosition", C(["pre drive", "post filter"], 0)),
    ("filterEnabled", B(1)), ("filterCutoff", F(20, 20000, 20000)), ("filterReso", F(0, 1, 0)),
    ("filterEnvAmount", F(-48, 48, 0)), ("velToFilterEnv", F(0, 1, 0)),
    ("filterModel", C(["ladder", "diode", "state", "phase"], 0)), ("phaseMix", F(0, 1, 0.5)),
    ("phaseStereo", F(0, 1, 0)), ("phaseNotch", F(0, 1, 1)),
    *envelope("filter", 0.005, 0.5, 0.6, 0.3), *envelope("amp", 0.005, 0.1, 1, 0.2),
    ("glideTime", F(0, 2, 0)), ("legato", B(0)), ("phaseMode", C(["free", "1st", "per"], 2)),
    ("stereoMode", C(["wide", "mono"], 1)), ("octave", C(["-2", "-1", "0", "+1", "+2"], 2)),
    ("reeseBeat", F(0, 20, 0)), ("reeseSpread", F(0, 1, 0)), ("reeseLock", B(0)), ("pdMorphAmount", F(0, 1, 0)),
    ("monoLowEnabled", B(1)), ("monoLowFreq", F(40, 300, 120)), ("outputGain", F(-60, 6, -6)),
    ("lfo1Rate", F(0.05, 20, 1)), ("lfo1Depth", F(0, 1, 0)), ("lfo1Shape", C(["sine", "tri", "sqr", "s&h"], 0)),
    ("lfo1Sync", C(["free", "sync"], 0)), ("lfo1Phase", F(-180, 180, 0)), ("lfo1Retrig", C(["free", "retrig"], 0)),
    ("mbdEnable", B(0)), ("mbdMix", F(0, 1, 1)), ("mbdLowAmount", F(0, 24, 0)), ("mbdMidAmount", F(0, 24, 0)),
    ("mbdHighAmount", F(0, 24, 0)),
    ("modFxEnable", B(0)), ("modFxMode", C(["chorus", "flanger", "phaser"], 0)), ("modFxRate", F(0.05, 8, 0.6)),
    ("modFxDepth", F(0, 1, 0.5)), ("modFxFeedback", F(0, 0.95, 0)), ("modFxMix", F(0, 1, 0.5)),
    ("postEqEnable", B(0)), ("postEqTilt", F(-12, 12, 0)),
    ("delayEnable", B(0)), ("delayPingPong", C(["stereo", "ping-pong"], 0)), ("delayTimeMs", F(1, 1500, 250)),
    ("delayFeedback", F(0, 0.95, 0.4)), ("delayTone", F(200, 20000, 6000)), ("delayMix", F(0, 1, 0.3)),
    ("reverbEnable", B(0)), ("reverbPredelayMs", F(0, 200, 10)), ("reverbBandwidth", F(0, 1, 0.7)),
    ("reverbDecay", F(0, 0.95, 0.6)), ("reverbDamping", F(0, 1, 0.4)), ("reverbMix", F(0, 1, 0.25)),
    ("crushEnable", B(0)), ("crushBits", F(4, 16, 12)), ("crushRateHz", F(100, 96000, 22050)), ("crushMix", F(0, 1, 0.5)),
    ("mod1Source", C(list(range(17)), 1)), ("mod1Target1Dest", C(list(range(59)), 3)),
    ("mod1Target1Depth", F(-1, 1, 0.5)),
    ("mod2Source", C(list(range(17)), 0)), ("mod2Target1Dest", C(list(range(59)), 0)),
    ("mod2Target1Depth", F(-1, 1, 0)),
]

PERFORM = [
    ("keyRoot", C(list(range(12)), 0)), ("keyScale", C(list(range(12)), 0)),
    ("performMode", C(["off", "sequencer", "arp"], 0)), ("holdReleaseMode", C(["stop", "finish loop", "latch"], 0)),
    ("seqRetrigger", B(0)), ("patternRoot", F(0, 127, 60, 1)), ("patternSyncDiv", C(list(range(7)), 4)),
    ("arpMode", C(list(range(5)), 0)), ("arpRate", C(list(range(7)), 4)), ("arpOctaves", F(1, 4, 1, 1)),
    ("arpGate", F(0.05, 1, 0.5)), ("arpSwing", F(0, 0.75, 0)),
    ("mod3Source", C(list(range(17)), 0)), ("mod3Target1Dest", C(list(range(59)), 0)),
    ("mod3Target1Depth", F(-1, 1, 0)),
]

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
}

# Effects given as one amount: switch the block on and set its mix (and the mode for the modulation effect).
EFFECTS = {
    "chorus": [("modFxEnable", 1), ("modFxMode", 0), ("modFxMix", None)],
    "phaser": [("modFxEnable", 1), ("modFxMode", 2), ("modFxMix", None)],
    "dly": [("delayEnable", 1), ("delayMix", None)],
    "rev": [("reverbEnable", 1), ("reverbMix", None)],
    "crush": [("crushEnable", 1), ("crushMix", None), ("crushBits", 8)],
}

ARCHETYPES = {
    "init": {},
    "reese": {"l2": -1, "dt": 10, "beat": 1.0, "spread": 0.4, "cut": 1200, "res": 0.15, "drv": 6, "sub": -12,
              "ad": 0.3, "as": 0.9, "ar": 0.15},
    "sub": {"sub": -4, "l1": -14, "cut": 900, "ad": 0.6, "as": 0.9, "ar": 0.25, "monoLowFreq": 160},
    "mid": {"cut": 1600, "res": 0.25, "fenv": 14, "fd": 0.35, "drv": 5, "ad": 0.4, "as": 0.7},
    "motion": {"cut": 900, "res": 0.35, "lrate": 2, "ldepth": 0.6, "drv": 7, "lfoToCutoff": 0.6, "l2": -6, "dt": 6},
    "acid": {"w1": "ressaw", "fmod": "diode", "cut": 450, "res": 0.7, "fenv": 28, "fd": 0.22, "fs": 0.1,
             "drv": 8, "glide": 0.05, "ad": 0.5, "as": 0.6},
    "lead": {"cut": 5000, "res": 0.2, "fenv": 10, "glide": 0.03, "aa": 0.01, "ar": 0.35, "dly": 0.2},
    "pluck": {"as": 0.0, "ad": 0.8, "ar": 0.5, "fenv": 18, "fd": 0.3, "fs": 0.0, "cut": 2000, "rev": 0.2},
    "pad": {"aa": 1.2, "ad": 1.5, "as": 0.85, "ar": 2.5, "l2": -4, "dt": 8, "cut": 3000, "lrate": 0.25,
            "ldepth": 0.3, "lfoToCutoff": 0.3, "rev": 0.35, "stereo": "wide"},
    "perc": {"as": 0.0, "ad": 0.25, "ar": 0.15, "fenv": 20, "fd": 0.08, "fs": 0.0, "cut": 3000, "drv": 4},
    "fx": {"aa": 0.3, "ad": 2.0, "as": 0.5, "ar": 1.5, "rev": 0.3, "cut": 4000},
    "seq": {"cut": 1400, "res": 0.4, "fenv": 20, "fd": 0.2, "ad": 0.3, "as": 0.4, "ar": 0.1, "drv": 4},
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
    "init": ["GROW", "MOTION", "WEIGHT", "AIR"], "reese": ["GROWL", "DRIFT", "WEIGHT", "AIR"],
    "sub": ["PUNCH", "MOTION", "DEPTH", "AIR"], "mid": ["BITE", "MOTION", "WEIGHT", "AIR"],
    "motion": ["GRIND", "WOBBLE", "WEIGHT", "AIR"], "acid": ["SQUELCH", "MOTION", "WEIGHT", "AIR"],
    "lead": ["EDGE", "VIBE", "BODY", "AIR"], "pluck": ["STRIKE", "SHIMMER", "BODY", "SPACE"],
    "pad": ["BLOOM", "DRIFT", "DEPTH", "AIR"], "perc": ["SNAP", "MOTION", "BODY", "NOISE"],
    "fx": ["CHAOS", "MOTION", "WEIGHT", "AIR"], "seq": ["ACCENT", "MOTION", "WEIGHT", "AIR"],
}
MACRO_DESTINATIONS = [("drive", 0.35), ("oscDrift", 0.4), ("filterCutoff", -0.4), ("noiseLevel", 0.55)]


def table():
    return dict(SOUND), dict(PERFORM)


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


def preset_values(archetype, overrides):
    sound, perform = table()
    listed = dict(sound)
    if archetype == "seq":
        listed.update(perform)
    values = {pid: default_of(spec) for pid, spec in listed.items()}

    settings = dict(ARCHETYPES[archetype])
    settings.update(overrides)
    for key, value in settings.items():
        if key == "pattern":
            continue
        if key in EFFECTS:
            for pid, fixed in EFFECTS[key]:
                values[pid] = value if fixed is None else fixed
            continue
        if key == "lfoToCutoff":
            values.update({"mod2Source": 5, "mod2Target1Dest": 1, "mod2Target1Depth": value})
            continue
        if key == "mod3wheel":
            values.update({"mod3Source": 3, "mod3Target1Dest": 18, "mod3Target1Depth": 0.8})
            listed.update(perform)
            continue
        pid = resolve(key)
        assert pid in listed, (key, archetype)
        values[pid] = value

    # The diode ladder loses most of its passband to resonance and has no make-up of its own.
    if values.get("filterModel") in (1, "diode") and "out" not in settings:
        values["outputGain"] = 6.0

    # Ring mode multiplies the oscillators: a muted osc 2 would silence the whole voice.
    if values.get("mode") in (1, "ring") and "l2" not in settings:
        values["osc2Level"] = 0.0

    for pid, spec in listed.items():
        values.setdefault(pid, default_of(spec))
    return [(pid, plain(listed[pid], values[pid])) for pid in listed]


def preset_xml(archetype, overrides):
    lines = ["<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "", "<PARAMS>"]
    for pid, value in preset_values(archetype, overrides):
        lines.append("  <PARAM id=\"%s\" value=\"%s\"/>" % (pid, fmt(value)))
    lines.append("  <MACROS>")
    for index, (name, (dest, depth)) in enumerate(zip(MACRO_NAMES[archetype], MACRO_DESTINATIONS)):
        lines.append("    <MACRO index=\"%d\" name=\"%s\" dest=\"%s\" depth=\"%s\"/>" % (index, name, dest, fmt(depth)))
    lines.append("  </MACROS>")
    if "pattern" in overrides:
        count, steps = PATTERNS[overrides["pattern"]]
        lines.append("  <PATTERN stepCount=\"%d\">" % count)
        for index, offset, tie, accent in steps:
            lines.append("    <STEP index=\"%d\" note=\"%d\" tie=\"%d\" accent=\"%d\" vel=\"%s\"/>"
                         % (index, 48 + offset, tie, accent, fmt(0.9 if accent else 0.72)))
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


def stable_hash(text):
    value = 0
    for ch in text.encode():
        value = (value * 131 + ch) & 0xFFFFFFFF
    return value


def preview_png(stem, width=160, height=90):
    """A dark card with one cycle of a phase-distorted wave, its shape and hue taken from the name."""
    seed = stable_hash(stem)
    hue = (seed % 360) / 360.0
    distortion = 0.15 + (seed >> 9) % 70 / 100.0
    cycles = 1 + (seed >> 17) % 3
    accent = [int(255 * (0.55 + 0.45 * math.cos(2 * math.pi * (hue + k / 3.0)))) for k in range(3)]

    def wave(x):
        phase = (x * cycles) % 1.0
        bent = phase / distortion * 0.5 if phase < distortion else 0.5 + (phase - distortion) / (1 - distortion) * 0.5
        return math.cos(2 * math.pi * bent)

    rows = []
    curve = [height / 2 - wave(x / width) * height * 0.32 for x in range(width)]
    for y in range(height):
        row = []
        shade = 18 + int(14 * y / height)
        for x in range(width):
            distance = abs(y - curve[x])
            glow = max(0.0, 1.0 - distance / 2.5)
            row.extend(int(shade + (c - shade) * glow) for c in accent)
        rows.append(row)
    return png(width, height, rows)


LOGO_SVG = """<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="1024" viewBox="0 0 1024 1024">
  <rect width="1024" height="1024" rx="224" fill="#14161c"/>
  <path d="M232 512c0-160 112-272 280-272 96 0 168 36 216 92l-84 72c-32-38-76-60-132-60-104 0-168 72-168 168s64 168 168 168c56 0 100-22 132-60l84 72c-48 56-120 92-216 92-168 0-280-112-280-272z" fill="#e8a33d"/>
  <path d="M552 512c40-96 80-144 120-144s64 48 96 144" fill="none" stroke="#f3efe6" stroke-width="40" stroke-linecap="round"/>
</svg>
"""


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode, **({} if mode == "wb" else {"encoding": "utf-8", "newline": "\n"})) as out:
        out.write(data)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    presets = os.path.join(root, "resources", "presets")
    names = set()
    for _, _, entries in CATEGORIES:
        for xml, _, _, tags, _, archetype, overrides in entries:
            assert xml not in names, xml
            assert 3 <= len([t for t in tags.split(",") if t.strip()]) <= 5, xml
            names.add(xml)
            write(os.path.join(presets, xml), preset_xml(archetype, overrides))
    assert len(names) == 128, len(names)
    write(os.path.join(presets, "manifest.xml"), manifest_xml())

    assert len(PREVIEW_STEMS) == 64
    for stem in PREVIEW_STEMS:
        write(os.path.join(root, "resources", "previews", stem + "_preview.png"), preview_png(stem))
    write(os.path.join(root, "resources", "logo", "icon.svg"), LOGO_SVG)


if __name__ == "__main__":
    main()
