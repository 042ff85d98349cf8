#!/usr/bin/env python3
"""Synthesises the game's small sound files (8 kHz, 8-bit mono WAV, a few kilobytes each).

    python3 tools/audio/make_sounds.py            # writes assets/sound and assets/audio

Music and menu sounds go to assets/sound (the label the sound manager fills its table from);
the attack sounds, named after the rows of the ActionConfig table, go to assets/audio.
Everything is made from sine tones and seeded noise, so a run always writes the same bytes.
"""
import math
import os
import random
import struct
import wave

RATE = 8000
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")


def note(n):
    """Frequency of a MIDI note number."""
    return 440.0 * 2.0 ** ((n - 69) / 12.0)


def envelope(i, count, attack=0.01, release=0.08):
    t = i / RATE
    length = count / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (length - t) / release) if release > 0 else 1.0
    return max(0.0, min(a, r))


def tone(freq, seconds, volume=0.5, shape="sine", attack=0.01, release=0.08, slide=0.0):
    count = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(count):
        f = freq + slide * i / max(1, count - 1)
        phase += 2 * math.pi * f / RATE
        if shape == "square":
            v = 1.0 if math.sin(phase) >= 0 else -1.0
            v *= 0.6
        elif shape == "tri":
            v = 2.0 / math.pi * math.asin(math.sin(phase))
        else:
            v = math.sin(phase)
        out.append(v * volume * envelope(i, count, attack, release))
    return out


def noise(seconds, volume=0.5, decay=8.0, seed=1, lowpass=0.3):
    rng = random.Random(seed)
    count = int(seconds * RATE)
    out = []
    last = 0.0
    for i in range(count):
        last += lowpass * (rng.uniform(-1, 1) - last)
        out.append(last * volume * math.exp(-decay * i / RATE))
    return out


def mix(*tracks):
    length = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(length)]


def seq(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def melody(notes, beat, volume=0.35, shape="tri"):
    return seq(*[tone(note(n), beat * d, volume, shape, 0.01, 0.05) if n else [0.0] * int(beat * d * RATE)
                 for n, d in notes])


def write(folder, name, samples):
    path = os.path.join(ROOT, folder, name + ".wav")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(RATE)
        w.writeframes(bytes(max(0, min(255, int(128 + 127 * max(-1.0, min(1.0, s))))) for s in samples))
    print(f"{os.path.relpath(path)}: {os.path.getsize(path)} bytes")


def main():
    beat = 0.15
    # The resort: a sunny tune over a soft bass, in C major.
    tune = [(72, 1), (76, 1), (79, 1), (76, 1), (77, 1), (81, 1), (79, 2),
            (76, 1), (74, 1), (72, 1), (74, 1), (76, 2), (72, 2)]
    bass = [(48, 4), (53, 4), (55, 4), (48, 4)]
    write("sound", "bj", mix(melody(tune, beat), melody(bass, beat, 0.2, "sine")))
    # The battle: a driving minor figure.
    fight = [(69, 1), (69, 1), (72, 1), (69, 1), (76, 1), (74, 1), (72, 2),
             (69, 1), (67, 1), (69, 1), (72, 1), (71, 2), (69, 2)]
    drums = seq(*[seq(noise(0.075, 0.5, 40, seed=k), [0.0] * int(0.225 * RATE)) for k in range(8)])
    write("sound", "ingame", mix(melody(fight, beat, 0.3, "square"), melody([(45, 8), (43, 8)], beat, 0.25), drums))
    write("sound", "button", tone(1200, 0.05, 0.5, "square", 0.002, 0.03))
    write("sound", "coin", seq(tone(note(88), 0.06, 0.45, "square", 0.002, 0.01), tone(note(93), 0.16, 0.45, "square", 0.002, 0.12)))
    write("sound", "menu_show", tone(500, 0.14, 0.45, "sine", 0.005, 0.05, slide=700))
    write("sound", "menu_out", tone(1100, 0.14, 0.45, "sine", 0.005, 0.05, slide=-700))
    # Attack sounds, by ActionConfig row.
    write("audio", "Attack01", mix(noise(0.18, 0.8, 18, seed=11, lowpass=0.5), tone(300, 0.12, 0.3, "sine", 0.002, 0.1, slide=-150)))
    write("audio", "Attack02", mix(noise(0.3, 0.9, 10, seed=12, lowpass=0.2), tone(110, 0.28, 0.6, "sine", 0.002, 0.2, slide=-60)))
    write("audio", "Skill01", mix(noise(0.4, 0.7, 6, seed=13, lowpass=0.1), tone(80, 0.4, 0.5, "sine", 0.01, 0.3, slide=40)))
    write("audio", "Skill02", mix(noise(0.5, 0.9, 5, seed=14, lowpass=0.35), tone(180, 0.5, 0.4, "square", 0.002, 0.4, slide=-120)))


if __name__ == "__main__":
    main()
