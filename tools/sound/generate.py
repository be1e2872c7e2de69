#!/usr/bin/python3
"""Synthesises every sound of the game and encodes it as OGG Vorbis.

    tools/sound/generate.py

Effects are short noise and tone bursts; the themes are whole bars of a
small chord progression with bass, pads, arpeggio and drums, rendered with
their note tails wrapped around to the start so that they loop without a
seam. Mono, 22050 Hz, encoded with oggenc (vorbis-tools) at a low quality
to keep the files small.
"""
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sounds  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "data", "Resources", "Sound")
RATE = 22050


def t_axis(seconds):
    return np.arange(int(seconds * RATE)) / RATE


def env(n, attack=0.005, release=0.1):
    """A linear attack then exponential decay over n samples."""
    t = np.arange(n) / RATE
    a = np.clip(t / max(attack, 1e-4), 0, 1)
    total = n / RATE
    d = np.exp(-t / max(release, 1e-4))
    tail = np.clip((total - t) / 0.01, 0, 1)
    return a * d * tail


def noise(n, seed):
    return np.random.default_rng(seed).uniform(-1, 1, n)


def lowpass(x, alpha):
    y = np.empty_like(x)
    acc = 0.0
    for i, v in enumerate(x):
        acc += alpha * (v - acc)
        y[i] = acc
    return y


def tone(freq, seconds, shape="sine", sweep=None):
    t = t_axis(seconds)
    f = freq if sweep is None else np.linspace(freq, sweep, t.size)
    phase = 2 * np.pi * np.cumsum(np.broadcast_to(f, t.shape)) / RATE
    if shape == "sine":
        return np.sin(phase)
    if shape == "square":
        return np.sign(np.sin(phase)) * 0.6
    if shape == "saw":
        return ((phase / (2 * np.pi)) % 1.0) * 2 - 1
    if shape == "tri":
        return 2 * np.abs(((phase / (2 * np.pi)) % 1.0) * 2 - 1) - 1
    raise ValueError(shape)


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12)


# ---------------------------------------------------------------- effects
def click():
    x = tone(1800, 0.06, "sine", 900) * env(int(0.06 * RATE), 0.001, 0.015)
    return x + 0.3 * noise(x.size, 1) * env(x.size, 0.001, 0.004)


def spawn():
    x = tone(220, 0.5, "tri", 880) * env(int(0.5 * RATE), 0.02, 0.25)
    return x + 0.4 * tone(440, 0.5, "sine", 1320) * env(int(0.5 * RATE), 0.05, 0.15)


def fire():
    n = int(0.3 * RATE)
    boom = tone(160, 0.3, "sine", 50) * env(n, 0.001, 0.08)
    crack = lowpass(noise(n, 2), 0.35) * env(n, 0.001, 0.04)
    return 0.9 * boom + 0.8 * crack


def death():
    n = int(0.9 * RATE)
    rumble = lowpass(noise(n, 3), 0.06) * env(n, 0.002, 0.35) * 3
    drop = tone(200, 0.9, "saw", 40) * env(n, 0.002, 0.3) * 0.4
    return rumble + drop


def hit():
    n = int(0.2 * RATE)
    thud = tone(320, 0.2, "sine", 90) * env(n, 0.001, 0.05)
    return thud + 0.6 * lowpass(noise(n, 4), 0.5) * env(n, 0.001, 0.02)


def push_hit():
    n = int(0.35 * RATE)
    whump = tone(110, 0.35, "sine", 60) * env(n, 0.002, 0.12)
    air = lowpass(noise(n, 5), 0.15) * env(n, 0.01, 0.1)
    return whump + 0.7 * air


def bounce(pitch):
    n = int(0.18 * RATE)
    return tone(pitch, 0.18, "tri", pitch * 1.6) * env(n, 0.001, 0.05) + 0.2 * noise(n, 6) * env(n, 0.001, 0.005)


def tank_move():
    # About half a second of engine hum: low saw partials with a slow wobble.
    t = t_axis(0.5)
    base = 55 + 3 * np.sin(2 * np.pi * 6 * t)
    x = np.sin(2 * np.pi * np.cumsum(base) / RATE) + 0.5 * np.sin(2 * np.pi * np.cumsum(base * 2) / RATE)
    x += 0.3 * lowpass(noise(t.size, 7), 0.05) * 4
    fade = np.minimum(1, np.minimum(t / 0.03, (0.5 - t) / 0.03))
    return 0.6 * x * fade


# ---------------------------------------------------------------- music
def render_song(bpm, bars, chords, seed, lead=None, drums=True):
    """Four beats a bar; chords lists one chord (MIDI notes) per bar, repeated."""
    beat = 60.0 / bpm
    length = int(round(bars * 4 * beat * RATE))
    song = np.zeros(length + RATE * 2)

    def add(start_beat, sound, gain):
        i = int(round(start_beat * beat * RATE))
        song[i:i + sound.size] += sound * gain

    for bar in range(bars):
        chord = chords[bar % len(chords)]
        b0 = bar * 4
        # Pad: the whole bar.
        pad_len = 4 * beat
        n = int(pad_len * RATE)
        for note in chord:
            x = tone(midi(note), pad_len, "tri") * env(n, 0.3, pad_len * 0.9)
            add(b0, x, 0.08)
        # Bass: root on beats 1 and 3, fifth on the off-beats.
        for off, note in [(0, chord[0] - 12), (1.5, chord[0] - 5), (2, chord[0] - 12), (3.5, chord[0] - 5)]:
            n = int(beat * 0.9 * RATE)
            add(b0 + off, tone(midi(note), beat * 0.9, "saw") * env(n, 0.005, 0.18), 0.16)
        # Arpeggio in eighths.
        for k in range(8):
            note = chord[k % len(chord)] + 12
            n = int(beat * 0.45 * RATE)
            add(b0 + k * 0.5, tone(midi(note), beat * 0.45, "square") * env(n, 0.003, 0.08), 0.05)
        # Lead motif.
        if lead:
            motif = lead[bar % len(lead)]
            for off, note, dur in motif:
                n = int(beat * dur * RATE)
                add(b0 + off, tone(midi(note), beat * dur, "tri") * env(n, 0.01, beat * dur * 0.6), 0.12)
        # Drums.
        if drums:
            for k in range(4):
                kick = tone(120, 0.25, "sine", 40) * env(int(0.25 * RATE), 0.001, 0.07)
                if k % 2 == 0:
                    add(b0 + k, kick, 0.5)
                else:
                    snare = lowpass(noise(int(0.2 * RATE), seed + bar * 8 + k), 0.6) * env(int(0.2 * RATE), 0.001,
                                                                                          0.05)
                    add(b0 + k, snare, 0.25)
                hat = noise(int(0.05 * RATE), seed + 1000 + bar * 8 + k) * env(int(0.05 * RATE), 0.001, 0.01)
                add(b0 + k + 0.5, hat, 0.08)
    # Wrap the tail past the loop point onto the start so the loop is seamless.
    tail = song[length:]
    song = song[:length].copy()
    song[:tail.size] += tail[:length]
    return song


def theme(n):
    # Chord progressions (MIDI notes) and motifs per theme.
    if n == 1:  # menu: bright and calm
        chords = [[60, 64, 67], [57, 60, 64], [65, 69, 72], [67, 71, 74]]
        lead = [[(0, 76, 1), (1, 79, 1), (2, 77, 2)], [(0, 72, 2), (2, 76, 2)],
                [(0, 77, 1), (1, 81, 1), (2, 79, 2)], [(0, 74, 3)]]
        return render_song(96, 8, chords, 11, lead)
    if n == 2:
        chords = [[57, 60, 64], [53, 57, 60], [55, 59, 62], [52, 55, 59]]
        lead = [[(0, 69, 1.5), (1.5, 72, 0.5), (2, 71, 2)], [(0, 69, 4)], [(0, 67, 1), (1, 71, 1), (2, 74, 2)],
                [(0, 71, 4)]]
        return render_song(108, 8, chords, 22, lead)
    if n == 3:
        chords = [[50, 53, 57], [48, 52, 55], [46, 50, 53], [45, 49, 52]]
        lead = [[(0, 74, 1), (1, 72, 1), (2, 69, 2)], [(0, 67, 2), (2, 69, 2)], [(0, 70, 2), (2, 69, 2)],
                [(0, 64, 4)]]
        return render_song(116, 8, chords, 33, lead)
    if n == 4:
        chords = [[52, 55, 59], [48, 52, 55], [50, 54, 57], [47, 50, 54]]
        lead = [[(0, 76, 0.5), (0.5, 79, 0.5), (1, 83, 1), (2, 81, 2)], [(0, 79, 4)],
                [(0, 78, 1), (1, 81, 1), (2, 78, 2)], [(0, 75, 4)]]
        return render_song(124, 8, chords, 44, lead)
    # 5: the boss
    chords = [[45, 48, 52], [46, 49, 53], [45, 48, 52], [44, 47, 51]]
    lead = [[(0, 69, 0.5), (0.5, 69, 0.5), (1, 72, 1), (2, 70, 2)], [(0, 69, 1), (1, 65, 3)],
            [(0, 69, 0.5), (0.5, 72, 0.5), (1, 76, 1), (2, 75, 2)], [(0, 68, 4)]]
    return render_song(138, 8, chords, 55, lead)


def jingle(victory):
    """A short fanfare followed by quiet: the level end requests it again once it has ended."""
    beat = 60.0 / 120
    notes = [(0, 72, 0.5), (0.5, 76, 0.5), (1, 79, 0.5), (1.5, 84, 2.5)] if victory else \
        [(0, 67, 1), (1, 63, 1), (2, 60, 1), (3, 55, 3)]
    out = np.zeros(int(9 * RATE))
    for off, note, dur in notes:
        n = int(beat * dur * RATE)
        for harmonic, gain in [(1, 0.3), (2, 0.08), (0.5, 0.12)]:
            x = tone(midi(note) * harmonic, beat * dur, "tri" if victory else "saw") * env(n, 0.01, beat * dur * 0.7)
            i = int(off * beat * RATE)
            out[i:i + n] += x * gain
    return out


def normalise(x, peak=0.8):
    m = np.max(np.abs(x))
    return x * (peak / m) if m > 0 else x


def write_ogg(samples, path, quality):
    data = (np.clip(normalise(samples), -1, 1) * 32767).astype("<i2")
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "sound.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(data.tobytes())
        # A fixed serial number keeps the output the same from run to run.
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "--serial", "1", "-o", path, wav], check=True)


def make_all():
    return {
        "button_click.ogg": click(),
        "unit_spawn.ogg": spawn(),
        "unit_fire.ogg": fire(),
        "unit_death.ogg": death(),
        "default_hit.ogg": hit(),
        "push_hit.ogg": push_hit(),
        "bullet_bounce.ogg": bounce(900),
        "bullet_bounce1.ogg": bounce(700),
        "bullet_bounce2.ogg": bounce(1000),
        "bullet_bounce3.ogg": bounce(1400),
        "maintheme01.ogg": theme(1),
        "maintheme02.ogg": theme(2),
        "maintheme03.ogg": theme(3),
        "maintheme04.ogg": theme(4),
        "maintheme05.ogg": theme(5),
        "victory.ogg": jingle(True),
        "defeat.ogg": jingle(False),
        "tank_move.ogg": tank_move(),
    }


def main():
    made = make_all()
    names = sounds.SFX + sounds.BGM
    if sorted(made) != sorted(names):
        sys.exit("sound list and generators differ")
    for name in names:
        folder = os.path.join(OUT, sounds.folder_of(name))
        os.makedirs(folder, exist_ok=True)
        quality = 0 if name.startswith("maintheme") else 2
        write_ogg(made[name], os.path.join(folder, name), quality)
    print("%d sounds written to %s" % (len(names), OUT))


if __name__ == "__main__":
    main()
