#!/usr/bin/env python3
"""Synthesises the game's sounds and music into assets/art/sounds/. Needs oggenc (Debian: vorbis-tools).

    tools/make_sounds.py [NAME...]

A sound is a list of samples. Everything is seeded, so a recipe that has not changed gives the same file.
"""
import math
import random
import struct
import subprocess
import sys
from pathlib import Path

RATE = 32000
FOLDER = Path(__file__).resolve().parent.parent / "assets/art/sounds"

WAVES = {
    "sine": lambda phase: math.sin(phase * math.tau),
    "triangle": lambda phase: 4 * abs(phase % 1 - 0.5) - 1,
    "saw": lambda phase: 2 * (phase % 1) - 1,
    "square": lambda phase: 1 if phase % 1 < 0.5 else -1,
    "bell": lambda phase: 0.7 * math.sin(phase * math.tau) + 0.2 * math.sin(phase * 2.01 * math.tau)
    + 0.1 * math.sin(phase * 4.2 * math.tau),
}


def pitch(note):
    """The frequency of a MIDI note."""
    return 440 * 2 ** ((note - 69) / 12)


def glide(start, end, share):
    return start * (end / start) ** share


def shaped(samples, attack, decay):
    """Rises for `attack` seconds, falls by `decay` (0 holds), and always ends without a click."""
    count = len(samples)
    return [sample * min(1, index / (attack * RATE), (count - index) / 200) * math.exp(-decay * index / count)
            for index, sample in enumerate(samples)]


def tone(wave, seconds, start, end=None, attack=0.003, decay=5, vibrato=0):
    count, phase, samples = int(seconds * RATE), 0, []
    for index in range(count):
        wobble = 1 + vibrato * math.sin(index / RATE * 14 * math.tau)
        phase += glide(start, end or start, index / count) * wobble / RATE
        samples.append(WAVES[wave](phase))
    return shaped(samples, attack, decay)


def filtered(samples, start, end=None, band=False):
    """A state-variable low-pass or band-pass whose frequency glides."""
    low = middle = 0
    result = []
    for index, sample in enumerate(samples):
        step = 2 * math.sin(math.pi * min(glide(start, end or start, index / len(samples)), RATE / 6) / RATE)
        low += step * middle
        middle += step * (sample - low - 0.8 * middle)
        result.append(middle if band else low)
    return result


def noise(seconds, start, end=None, attack=0.002, decay=5, band=False):
    hiss = [random.uniform(-2, 2) for _ in range(int(seconds * RATE))]
    return shaped(filtered(hiss, start, end, band), attack, decay)


def mix(*layers):
    """Each layer is a sound, (gain, sound) or (gain, sound, seconds until it starts)."""
    result = []
    for layer in layers:
        gain, samples, delay = (*layer, 0)[:3] if isinstance(layer, tuple) else (1, layer, 0)
        offset = int(delay * RATE)
        result.extend([0] * (offset + len(samples) - len(result)))
        for index, sample in enumerate(samples, offset):
            result[index] += gain * sample
    return result


def echo(samples, delay=0.09, gain=0.3):
    return mix(samples, (gain, samples, delay), (gain * gain, samples, 2 * delay))


def whoosh(seconds, start, end):
    return noise(seconds, start, end, attack=seconds * 0.35, decay=3, band=True)


def thump(seconds, start):
    return tone("sine", seconds, start, 42)


def blast(seconds):
    return mix(thump(seconds * 0.7, 150), noise(seconds, 2600, 120), (0.4, noise(0.05, 5000)))


def chimes(notes, gap, seconds=0.4):
    return mix(*[(1, tone("bell", seconds, pitch(note)), index * gap) for index, note in enumerate(notes)])


def brass(note, seconds):
    voices = [tone("saw", seconds, pitch(note) * detune, attack=0.025, decay=1.3) for detune in (0.997, 1.003)]
    return filtered(mix(*voices), 2600, 900)


def fanfare(notes, gap, chord):
    run = [(0.8, brass(note, gap * 1.2), index * gap) for index, note in enumerate(notes)]
    held = [(0.55, brass(note, 1.1), len(notes) * gap) for note in chord]
    return echo(mix(*run, *held, (1.2, thump(0.5, 130), len(notes) * gap)), 0.14)


def music(tempo, chords, tune, drums):
    """A loop with a bar to each chord. The tune has eight quavers to a bar: a note, "-" to hold it or "." to rest."""
    quaver = 30 / tempo
    kit = {"k": (0.9, thump(0.22, 140)), "s": (0.4, mix(noise(0.16, 2400, band=True), tone("triangle", 0.1, 190))),
           "h": (0.1, noise(0.04, 5300, band=True))}
    layers = []
    for bar, chord in enumerate(chords):
        for note in chord:
            pad = filtered(tone("saw", quaver * 8.5, pitch(note), attack=0.3, decay=0.8), 800)
            layers.append((0.07, pad, bar * 8 * quaver))
        for beat, hit in enumerate(drums):
            at = (bar * 8 + beat) * quaver
            layers.append((0.11, tone("triangle", quaver * 2, pitch(chord[(0, 1, 2, 1)[beat % 4]] + 12)), at))
            if hit in kit:
                layers.append((*kit[hit], at))
            if hit != ".":
                bass = tone("saw", quaver * 0.9, pitch(chord[0] - 12), decay=2)
                layers.append((0.26, filtered(bass, 700, 250), at))
    steps = tune.split()
    for index, step in enumerate(steps):
        if step.isdigit():
            held = next((count for count, later in enumerate(steps[index + 1:]) if later != "-"), 0)
            lead = tone("bell", quaver * (held + 1.5), pitch(int(step)), attack=0.012, decay=2.2, vibrato=0.002)
            layers.append((0.27, echo(lead, quaver * 1.5, 0.25), index * quaver))

    samples, length = mix(*layers), int(len(chords) * 8 * quaver * RATE)
    return mix(samples[:length], samples[length:])  # What rings past the end is heard at the start.


D_MINOR, B_FLAT, F_MAJOR, C_MAJOR = (50, 53, 57), (46, 50, 53), (53, 57, 60), (48, 52, 55)
G_MINOR, A_MAJOR = (55, 58, 62), (45, 49, 52)

# Name: (peak level, recipe).
SOUNDS = {
    "TovoShot": (0.5, lambda: mix(tone("triangle", 0.13, 900, 130), (0.8, noise(0.1, 4200, 700)))),
    "TovoShell": (0.7, lambda: mix(thump(0.3, 260), (0.6, noise(0.3, 1400, 300)), (0.3, whoosh(0.4, 700, 2400)))),
    "Explosion": (0.9, lambda: echo(blast(0.8), 0.11, 0.2)),
    "Dash": (0.5, lambda: whoosh(0.28, 500, 3200)),
    "SerelArrow": (0.45, lambda: mix(tone("triangle", 0.16, 330, 210, vibrato=0.04), whoosh(0.18, 4200, 1800))),
    "SerelBeam": (0.7, lambda: mix(filtered(tone("saw", 1.0, 180, 360, 0.08, 2, 0.02), 1200, 4000),
                                   (0.5, tone("sine", 1.0, 1400, 2100, 0.08, 3)), thump(0.3, 180))),
    "SerelFrost": (0.5, lambda: mix(whoosh(0.25, 4500, 2200), (0.4, chimes((96, 100, 103), 0.03, 0.3)))),
    "KoviSlash": (0.5, lambda: mix(whoosh(0.15, 5200, 1500), (0.15, tone("bell", 0.18, 3100), 0.04))),
    "KoviBlink": (0.65, lambda: echo(mix(tone("sine", 0.16, 300, 2600, decay=2), (1, whoosh(0.2, 5000, 900), 0.08)))),
    "Vanish": (0.45, lambda: echo(mix(tone("sine", 0.4, 1300, 260, vibrato=0.05), whoosh(0.4, 3500, 500)))),
    "Appear": (0.45, lambda: echo(mix(tone("sine", 0.25, 300, 1300, vibrato=0.05), whoosh(0.25, 600, 3500)))),
    "JaroShot": (0.6, lambda: mix(noise(0.22, 3800, 350), thump(0.16, 210))),
    "JaroVolley": (0.5, lambda: mix(tone("triangle", 0.14, 280, 820), (0.7, noise(0.12, 2200, 900)))),
    "Board": (0.45, lambda: mix(filtered(tone("saw", 0.6, 80, 230, 0.05, 2.5, 0.06), 900), whoosh(0.6, 400, 1800))),
    "VessaBeam": (0.4, lambda: mix(tone("sine", 0.35, 880, 660, 0.01, 3, 0.03),
                                   (0.4, filtered(tone("square", 0.35, 220, decay=3), 1800)))),
    "VessaField": (0.7, lambda: mix(tone("sine", 1.0, 110, 165, 0.1, 2.5, 0.03), (0.5, chimes((74, 81, 86), 0.08, 0.7)))),
    "SpeedUp": (0.5, lambda: mix(tone("triangle", 0.45, 220, 990, 0.03, 2.5), whoosh(0.45, 600, 3600))),
    "GormSwing": (0.6, lambda: whoosh(0.34, 900, 220)),
    "GormSlam": (0.95, lambda: mix(thump(0.8, 120), noise(0.9, 900, 70), (0.3, noise(0.25, 2500, band=True), 0.12))),
    "Shield": (0.55, lambda: mix(*[(0.5, tone("bell", 0.5, hertz)) for hertz in (196, 311, 523)], thump(0.15, 200))),
    "Hit": (0.45, lambda: mix(thump(0.1, 320), (0.7, noise(0.06, 3000, 900)))),
    "HitHeavy": (0.7, lambda: mix(thump(0.25, 220), (0.8, noise(0.18, 2200, 300)))),
    "Stun": (0.4, lambda: chimes((91, 87, 91, 87, 91), 0.07, 0.2)),
    "Slow": (0.4, lambda: tone("triangle", 0.45, 700, 170, decay=3, vibrato=0.04)),
    "Bind": (0.45, lambda: mix(*[(1, noise(0.05, 3400, band=True), at) for at in (0, 0.06, 0.11)],
                               (0.6, tone("bell", 0.4, 294), 0.11))),
    "Death": (0.7, lambda: mix(blast(0.4), (0.5, filtered(tone("square", 0.55, 440, 70, decay=3), 1500)))),
    "Respawn": (0.5, lambda: mix(chimes((62, 69, 74, 81), 0.07), (0.5, whoosh(0.5, 500, 4000)))),
    "UltimateReady": (0.55, lambda: echo(chimes((81, 86, 93), 0.06, 0.5))),
    "CutIn": (0.7, lambda: mix(whoosh(0.35, 500, 5000), *[(0.3, brass(note, 0.5), 0.15) for note in (50, 57, 62)])),
    "BaseDestroyed": (0.95, lambda: mix(blast(1.6), (0.7, blast(0.9), 0.25), (0.5, blast(0.9), 0.55))),
    "Click": (0.35, lambda: tone("triangle", 0.06, 1100, 750)),
    "Open": (0.35, lambda: chimes((74, 81), 0.05, 0.16)),
    "Close": (0.3, lambda: chimes((81, 74), 0.05, 0.16)),
    "Denied": (0.3, lambda: filtered(echo(tone("square", 0.08, 150, decay=1), 0.1, 0.6), 900)),
    "Countdown": (0.4, lambda: tone("bell", 0.22, pitch(74))),
    "Start": (0.75, lambda: fanfare((57, 62), 0.13, (62, 69, 74))),
    "Finish": (0.75, lambda: fanfare((69, 69), 0.12, (57, 64, 69))),
    "Kill": (0.5, lambda: mix(chimes((81, 88), 0.06, 0.3), thump(0.12, 200))),
    "ZoneWon": (0.55, lambda: echo(chimes((74, 78, 81, 86), 0.08))),
    "ZoneLost": (0.5, lambda: echo(chimes((69, 65, 62, 57), 0.1))),
    "Win": (0.8, lambda: fanfare((62, 66, 69, 74, 69), 0.14, (62, 69, 74, 78))),
    "Lose": (0.65, lambda: fanfare((65, 64, 61), 0.3, (50, 57, 62, 65))),
    "Draw": (0.65, lambda: fanfare((62, 67, 64), 0.2, (55, 62, 67, 69))),
    "MusicMenu": (0.5, lambda: music(
        92, [F_MAJOR, C_MAJOR, D_MINOR, B_FLAT, F_MAJOR, C_MAJOR, B_FLAT, C_MAJOR],
        """72 - - 69 72 - 77 -   76 - - 74 72 - . .   74 - - 72 69 - 65 -   70 - 69 - 65 - . .
           72 - - 69 72 - 77 -   79 - - 77 76 - 72 -   74 - 77 - 74 - 70 -   72 - - - 67 - . .""", "k..h..h.")),
    "MusicMatch": (0.55, lambda: music(
        132, [D_MINOR, D_MINOR, B_FLAT, C_MAJOR] * 3 + [G_MINOR, B_FLAT, A_MAJOR, A_MAJOR]
        + [B_FLAT, C_MAJOR, F_MAJOR, D_MINOR, G_MINOR, B_FLAT, C_MAJOR, A_MAJOR],
        """. . . . . . . .   . . . . . . . .   . . . . . . . .   . . . . . . 69 72
           74 - - 69 74 - 77 -   76 74 72 - 69 - . .   70 - - 74 77 - 74 -   72 - 76 - 79 - . .
           81 - - 77 74 - 77 -   81 - 79 77 74 - . .   77 - - 74 70 - 74 -   76 - 72 - 67 - . .
           70 - 74 - 79 - 77 -   77 - 74 - 70 - 74 -   73 - - - 76 - - -   81 - - - . . . .
           77 - - - 74 - 77 -   79 - - - 76 - 79 -   81 - - 79 77 - 72 -   74 - - - . . 74 77
           79 - - 77 74 - 70 -   74 - 77 - 82 - 81 -   79 - 76 - 72 - 76 -   73 - 76 - 69 - . .""", "khshkksh")),
}


def write(name):
    level, recipe = SOUNDS[name]
    random.seed(name)
    samples = recipe()
    scale = level * 32767 / max(map(abs, samples))
    subprocess.run(["oggenc", "--quiet", "--raw", "--raw-chan=1", f"--raw-rate={RATE}", "--quality=2", "--serial=1",
                    f"--output={FOLDER / name}.ogg", "-"],
                   input=struct.pack(f"<{len(samples)}h", *(round(sample * scale) for sample in samples)), check=True)


if __name__ == "__main__":
    for wanted in sys.argv[1:] or SOUNDS:
        write(wanted)
