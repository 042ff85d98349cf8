#!/usr/bin/env python3
"""Synthesises the game's sounds: 44.1 kHz, 16-bit mono WAV.

    python3 tools/audio/make_sounds.py            # writes assets/sound and assets/audio

Music and menu sounds go to assets/sound (the label the sound manager fills its table from);
the attack sounds, named after the rows of the ActionConfig table, go to assets/audio.

Every note has an attack and a release, so nothing starts or stops with a click. The two music
pieces are 32-second loops: they are rendered into a ring of exactly the loop's length, so the
tail of the last notes sounds over the first ones and the loop has no seam. Everything is made
from sine-like tones and seeded noise, so a run always writes the same bytes.
"""
import math
import os
import random
import struct
import wave
from array import array

RATE = 44100
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
TWO_PI = 2.0 * math.pi


def note(n):
    """Frequency of a MIDI note number."""
    return 440.0 * 2.0 ** ((n - 69) / 12.0)


class Buffer:
    """A mono float buffer; with ring=True positions past the end wrap round to the start."""

    def __init__(self, seconds, ring=False):
        self.n = int(round(seconds * RATE))
        self.data = array("d", bytes(8 * self.n))
        self.ring = ring

    def add(self, start, samples):
        d, n = self.data, self.n
        for i, v in enumerate(samples):
            j = start + i
            if j >= n:
                if not self.ring:
                    break
                j %= n
            d[j] += v


def envelope(count, attack, release, decay=0.0, sustain=1.0):
    """Attack to 1, optional decay to the sustain level, release to 0 at the end."""
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    dcount = int(decay * RATE)
    out = [0.0] * count
    for i in range(count):
        if i < a:
            v = i / a
        elif dcount and i < a + dcount:
            v = 1.0 - (1.0 - sustain) * (i - a) / dcount
        else:
            v = sustain if dcount else 1.0
        left = count - i
        if left < r:
            v *= left / r
        out[i] = v
    return out


def voice(freq, seconds, volume, kind="soft", attack=0.01, release=0.08, decay=0.0, sustain=1.0, slide=0.0,
          vibrato=0.0):
    """One note. kind: soft (sine with a little second harmonic), bell, pluck, square-ish lead."""
    count = max(1, int(seconds * RATE))
    env = envelope(count, attack, release, decay, sustain)
    out = [0.0] * count
    phase = 0.0
    for i in range(count):
        t = i / RATE
        f = freq + slide * i / count
        if vibrato:
            f *= 1.0 + 0.004 * math.sin(TWO_PI * 5.0 * t) * min(1.0, t / 0.3) * vibrato
        phase += TWO_PI * f / RATE
        if kind == "bell":
            v = math.sin(phase) + 0.35 * math.sin(2.0 * phase) * math.exp(-6 * t) + 0.2 * math.sin(3.01 * phase) * math.exp(-9 * t)
        elif kind == "pluck":
            v = (math.sin(phase) + 0.5 * math.sin(2 * phase) + 0.25 * math.sin(3 * phase)) * math.exp(-5.0 * t)
        elif kind == "lead":
            # A rounded square: odd harmonics, gently falling.
            v = math.sin(phase) + math.sin(3 * phase) / 3.5 + math.sin(5 * phase) / 7.0
        else:
            v = math.sin(phase) + 0.15 * math.sin(2 * phase)
        out[i] = v * volume * env[i]
    return out


def noise(seconds, volume, decay, seed, lowpass=0.3, attack=0.002):
    rng = random.Random(seed)
    count = int(seconds * RATE)
    env = envelope(count, attack, min(0.02, seconds / 3))
    out = [0.0] * count
    last = 0.0
    for i in range(count):
        last += lowpass * (rng.uniform(-1, 1) - last)
        out[i] = last * volume * math.exp(-decay * i / RATE) * env[i]
    return out


def mix(*tracks):
    length = max(len(t) for t in tracks)
    out = [0.0] * length
    for t in tracks:
        for i, v in enumerate(t):
            out[i] += v
    return out


def seq(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def write(folder, name, samples, peak=0.85):
    """Normalised to `peak` of full scale, then written as 16-bit PCM."""
    path = os.path.join(ROOT, folder, name + ".wav")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    top = max(1e-9, max(abs(s) for s in samples))
    gain = peak / top
    pcm = array("h", (int(max(-32767, min(32767, round(s * gain * 32767)))) for s in samples))
    if struct.pack("=h", 1) != struct.pack("<h", 1):
        pcm.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
    print(f"{os.path.relpath(path)}: {os.path.getsize(path)} bytes, {len(samples) / RATE:.2f} s")


def song(bpm, bars, chords, melody, lead_kind, bass_kind, drums, seconds):
    """A loop of `bars` bars of 4 beats; chords: one (root, third, fifth) per bar; melody:
    (beat, midi, beats) triples; drums: callable(bar, buffer, beat_samples)."""
    beat = 60.0 / bpm
    buf = Buffer(seconds, ring=True)
    bs = int(round(beat * RATE))
    for bar in range(bars):
        root, third, fifth = chords[bar % len(chords)]
        start = bar * 4 * bs
        # Pad: the chord held over the bar, soft and wide.
        for n in (root + 12, third + 12, fifth + 12):
            buf.add(start, voice(note(n), 4 * beat + 0.3, 0.07, "soft", attack=0.25, release=0.5, vibrato=1.0))
        # Bass: root on 1 and 3, fifth on the "and" of 4.
        for b, n, d in ((0, root - 12, 1.5), (2, root - 12, 1.2), (3.5, fifth - 12, 0.45)):
            buf.add(start + int(b * bs), voice(note(n), d * beat, 0.2, bass_kind, attack=0.008, release=0.12))
        drums(bar, buf, start, bs)
    for b, n, d in melody:
        buf.add(int(b * bs), voice(note(n), d * beat * 0.95, 0.16, lead_kind, attack=0.01, release=min(0.15, d * beat * 0.4),
                                   decay=0.08, sustain=0.7, vibrato=1.0))
    return buf.data


def resort_music():
    # 16 bars at 120 bpm = 32 s. A sunny C major progression, a tune that answers itself.
    bpm, bars = 120, 16
    chords = [(60, 64, 67), (57, 60, 64), (65, 69, 72), (67, 71, 74)]  # C Am F G
    phrase_a = [(0, 76, 1), (1, 79, 1), (2, 81, 1.5), (3.5, 79, 0.5), (4, 76, 1), (5, 74, 1), (6, 72, 2),
                (8, 72, 1), (9, 74, 1), (10, 76, 1), (11, 77, 1), (12, 79, 3)]
    phrase_b = [(0, 81, 1), (1, 79, 1), (2, 77, 1), (3, 76, 1), (4, 74, 1.5), (5.5, 72, 0.5), (6, 74, 2),
                (8, 76, 1), (9, 77, 1), (10, 76, 1), (11, 74, 1), (12, 72, 3)]
    melody = []
    for k, phrase in enumerate((phrase_a, phrase_b, phrase_a, phrase_b)):
        melody += [(16 * k + b, n, d) for b, n, d in phrase]

    def drums(bar, buf, start, bs):
        for b in range(8):  # soft shaker on every half beat, a little louder on the beat
            buf.add(start + b * bs // 2, noise(0.05, 0.05 if b % 2 else 0.08, 60, seed=bar * 8 + b, lowpass=0.8))
        for b in (0, 2):
            buf.add(start + b * bs, voice(60, 0.18, 0.25, "soft", attack=0.003, release=0.12, slide=-25))

    return song(bpm, bars, chords, melody, "bell", "pluck", drums, bars * 4 * 60.0 / bpm)


def battle_music():
    # 20 bars at 150 bpm = 32 s. A driving A minor figure over drums.
    bpm, bars = 150, 20
    chords = [(57, 60, 64), (53, 57, 60), (55, 59, 62), (52, 56, 59)]  # Am F G E
    figure = [(0, 69, 0.5), (0.5, 72, 0.5), (1, 76, 1), (2, 74, 0.5), (2.5, 72, 0.5), (3, 71, 1),
              (4, 69, 0.5), (4.5, 72, 0.5), (5, 77, 1), (6, 76, 1), (7, 74, 1),
              (8, 74, 0.5), (8.5, 76, 0.5), (9, 79, 1), (10, 77, 0.5), (10.5, 76, 0.5), (11, 74, 1),
              (12, 76, 1), (13, 71, 1), (14, 68, 2)]
    melody = []
    for k in range(bars // 4):
        melody += [(16 * k + b, n + (12 if k == 2 else 0), d) for b, n, d in figure]

    def drums(bar, buf, start, bs):
        for b in (0, 1.5, 2, 3.5):  # kick
            buf.add(start + int(b * bs), voice(55, 0.2, 0.45, "soft", attack=0.002, release=0.15, slide=-30))
        for b in (1, 3):  # snare
            buf.add(start + b * bs, noise(0.16, 0.3, 22, seed=100 + bar * 4 + b, lowpass=0.6))
        for b in range(8):  # hats
            buf.add(start + b * bs // 2, noise(0.03, 0.06, 90, seed=500 + bar * 8 + b, lowpass=0.95))

    return song(bpm, bars, chords, melody, "lead", "soft", drums, bars * 4 * 60.0 / bpm)


def main():
    write("sound", "bj", resort_music(), peak=0.7)
    write("sound", "ingame", battle_music(), peak=0.7)
    write("sound", "button", mix(voice(1320, 0.06, 0.5, "soft", 0.002, 0.04), noise(0.02, 0.2, 80, seed=3, lowpass=0.9)))
    write("sound", "coin", seq(voice(note(88), 0.07, 0.45, "bell", 0.002, 0.02), voice(note(93), 0.28, 0.45, "bell", 0.002, 0.2)))
    write("sound", "menu_show", voice(500, 0.16, 0.45, "soft", 0.01, 0.06, slide=700))
    write("sound", "menu_out", voice(1100, 0.16, 0.45, "soft", 0.01, 0.06, slide=-700))
    # Attack sounds, by ActionConfig row.
    write("audio", "Attack01", mix(noise(0.18, 0.8, 18, seed=11, lowpass=0.5), voice(300, 0.12, 0.3, "soft", 0.002, 0.08, slide=-150)))
    write("audio", "Attack02", mix(noise(0.3, 0.9, 10, seed=12, lowpass=0.2), voice(110, 0.28, 0.6, "soft", 0.002, 0.2, slide=-60)))
    write("audio", "Skill01", mix(noise(0.4, 0.7, 6, seed=13, lowpass=0.1), voice(80, 0.4, 0.5, "soft", 0.01, 0.3, slide=40)))
    write("audio", "Skill02", mix(noise(0.5, 0.9, 5, seed=14, lowpass=0.35), voice(180, 0.5, 0.4, "lead", 0.002, 0.4, slide=-120)))


if __name__ == "__main__":
    main()
