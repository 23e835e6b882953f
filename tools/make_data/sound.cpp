// Sound effects: each sample is synthesized from oscillators, noise, pitch
// sweeps and envelopes, and written as 16-bit mono WAV at 44100 Hz.
#include "make_data.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define RATE 44100

enum
{
	WAVE_SINE,
	WAVE_SQUARE,
	WAVE_TRIANGLE,
	WAVE_SAW,
	WAVE_NOISE
};

typedef struct SOUND
{
	// The mix buffer. sound_init allocates it zeroed, the make_ functions add into it, and
	// write_wav frees it after trying to write the file.
	float *s;
	int n;
	MD_RNG rng;
} SOUND;

// Phase counts whole cycles rather than radians; only the fraction matters, so 2.25 reads the same
// point as 0.25. Noise ignores the phase and draws a new random value on each call.
static float md_wave(int wave, float phase, MD_RNG *rng)
{
	phase -= floorf(phase);
	switch(wave)
	{
	case WAVE_SQUARE: return phase < 0.5f ? 0.7f : -0.7f;
	// Rises from -1 at phase 0 to 1 at 0.5, then falls back: 0.25 gives 0 and 0.75 gives 0.
	case WAVE_TRIANGLE: return phase < 0.5f ? phase * 4 - 1 : 3 - phase * 4;
	case WAVE_SAW: return phase * 2 - 1;
	case WAVE_NOISE: return md_frand(rng) * 2 - 1;
	default: return sinf(phase * 2 * MD_PI);
	}
}

static bool sound_init(SOUND *snd, float seconds, uint32_t seed)
{
	snd->n = (int)(seconds * RATE);
	// The zero fill matters because tone and noise add to what is already there.
	snd->s = (float *)calloc(snd->n, sizeof(float));
	md_seed(&snd->rng, seed);
	return snd->s != NULL;
}

// A tone from f0 to f1 (exponential glide) with an attack and an exponential decay.
static void tone(SOUND *snd, float start, float dur, int wave, float f0, float f1, float vol, float attack, float decay,
	float vibrato = 0)
{
	int a = (int)(start * RATE), n = (int)(dur * RATE);
	// Phase is summed sample by sample, so a changing frequency bends the pitch without a jump in
	// the waveform.
	double phase = 0;
	// Whatever runs past the end of the buffer is dropped, so callers may ask for tails longer
	// than the sound.
	for(int i = 0; i < n && a + i < snd->n; i++)
	{
		float t = (float)i / RATE, u = (float)i / n;
		// Equal steps of u give equal pitch ratios, so 320 to 760 passes about 493 at the
		// midpoint, not 540. Both frequencies must be above zero.
		float f = f0 * powf(f1 / f0, u);
		if(vibrato > 0)
			f *= 1.0f + vibrato * sinf(t * 2 * MD_PI * 7.0f);
		phase += f / RATE;
		// Linear rise, then exponential decay. The last factor pulls the level towards zero at the
		// end of the duration, so a slow decay isn't cut off abruptly; it is still 0.94 halfway
		// through. An attack of 0 never reaches the division.
		float env = (t < attack ? t / attack : expf(-(t - attack) / decay)) * (1.0f - u * u * u * u);
		snd->s[a + i] += md_wave(wave, (float)phase, &snd->rng) * vol * env;
	}
}

// Filtered noise: a one-pole low-pass whose cutoff glides from c0 to c1 (Hz),
// optionally turned into a band by subtracting a lower low-pass.
static void noise(
	SOUND *snd, float start, float dur, float c0, float c1, float vol, float attack, float decay, float high = 0)
{
	int a = (int)(start * RATE), n = (int)(dur * RATE);
	float lp = 0, lp2 = 0;
	for(int i = 0; i < n && a + i < snd->n; i++)
	{
		float t = (float)i / RATE, u = (float)i / n;
		float cut = c0 * powf(c1 / c0, u);
		// Turns the cutoff into the share of the gap to the input closed per sample: 3000 Hz gives
		// about 0.35. Lower cutoffs give smaller steps and a duller sound.
		float k = 1.0f - expf(-2 * MD_PI * cut / RATE);
		float x = md_frand(&snd->rng) * 2 - 1;
		lp += (x - lp) * k;
		float y = lp;
		if(high > 0)
		{
			float k2 = 1.0f - expf(-2 * MD_PI * high / RATE);
			// lp2 follows only the slow part of lp, so the difference keeps what lies between high
			// and the gliding cutoff.
			lp2 += (lp - lp2) * k2;
			y = lp - lp2;
		}
		float env = (t < attack ? t / attack : expf(-(t - attack) / decay)) * (1.0f - u * u);
		snd->s[a + i] += y * vol * env;
	}
}

// A bell: a few inharmonic partials that die away at their own rates.
static void bell(SOUND *snd, float start, float f, float vol, float decay)
{
	static const float ratio[4] = { 1.0f, 2.0f, 2.76f, 5.40f };
	static const float amp[4] = { 1.0f, 0.45f, 0.3f, 0.12f };
	// Higher partials fade sooner: with a decay of 0.12 they use 0.12, 0.067, 0.046 and 0.035.
	// Each tone is given four times the base decay to ring out.
	for(int i = 0; i < 4; i++)
		tone(
			snd, start, decay * 4, WAVE_SINE, f * ratio[i], f * ratio[i], vol * amp[i], 0.002f, decay / (1 + i * 0.8f));
}

// Note 69 is 440 Hz and 12 steps double it, so 84 gives about 1046.5 Hz.
static float midi(float note)
{
	return 440.0f * powf(2.0f, (note - 69) / 12.0f);
}

static bool write_wav(const char *root, const char *name, SOUND *snd)
{
	float peak = 0;
	for(int i = 0; i < snd->n; i++)
		if(fabsf(snd->s[i]) > peak)
			peak = fabsf(snd->s[i]);
	// Scales the loudest sample to 0.8, so volumes in the make_ functions only set the balance
	// within one sound. A silent buffer gets gain 0 instead of a division by zero.
	float gain = peak > 0 ? 0.8f / peak : 0;
	// Short fades at both ends keep the sample free of clicks.
	int fade = RATE / 500;
	size_t bytes = 44 + (size_t)snd->n * 2;
	unsigned char *buf = (unsigned char *)malloc(bytes);
	if(!buf)
		return false;
	// Writes the low byte first, as WAV requires, whatever the byte order of the host.
	auto u32 = [&](size_t at, uint32_t v)
	{
		for(int i = 0; i < 4; i++)
			buf[at + i] = (v >> (8 * i)) & 255;
	};
	auto u16 = [&](size_t at, uint32_t v)
	{
		buf[at] = v & 255;
		buf[at + 1] = (v >> 8) & 255;
	};
	memcpy(buf, "RIFF", 4);
	// The RIFF size leaves out its own tag and size field, hence the 8.
	u32(4, (uint32_t)(bytes - 8));
	memcpy(buf + 8, "WAVEfmt ", 8);
	u32(16, 16);
	u16(20, 1);
	u16(22, 1);
	u32(24, RATE);
	// Bytes per second: one channel of two bytes at each sample.
	u32(28, RATE * 2);
	u16(32, 2);
	u16(34, 16);
	memcpy(buf + 36, "data", 4);
	u32(40, (uint32_t)(snd->n * 2));
	for(int i = 0; i < snd->n; i++)
	{
		float v = snd->s[i] * gain;
		if(i < fade)
			v *= (float)i / fade;
		// With 88 fade samples, the first sample is scaled to 0 and the last to 1/88.
		if(snd->n - i < fade)
			v *= (float)(snd->n - i) / fade;
		int q = (int)lrintf(v * 32767.0f);
		if(q > 32767)
			q = 32767;
		if(q < -32768)
			q = -32768;
		u16(44 + 2 * (size_t)i, (uint32_t)(uint16_t)(int16_t)q);
	}
	char file[256];
	snprintf(file, sizeof(file), "sounds/%s.wav", name);
	bool ok = md_write_file(root, file, buf, bytes);
	free(buf);
	free(snd->s);
	snd->s = NULL;
	return ok;
}

typedef void (*SOUND_PROC)(SOUND *snd);

static void make_jump(SOUND *s)
{
	tone(s, 0, 0.14f, WAVE_SQUARE, 320, 760, 0.35f, 0.005f, 0.06f);
	tone(s, 0, 0.14f, WAVE_SINE, 320, 760, 0.6f, 0.005f, 0.07f);
}

static void make_land(SOUND *s)
{
	tone(s, 0, 0.14f, WAVE_SINE, 170, 60, 1.0f, 0.002f, 0.05f);
	noise(s, 0, 0.08f, 2500, 400, 0.5f, 0.001f, 0.02f);
}

static void make_bad_word(SOUND *s)
{
	tone(s, 0, 0.18f, WAVE_SQUARE, 233, 208, 0.5f, 0.005f, 0.2f);
	// Starts 10 ms before the first note ends, so the two overlap without a gap.
	tone(s, 0.17f, 0.3f, WAVE_SQUARE, 175, 147, 0.5f, 0.005f, 0.2f);
	tone(s, 0, 0.18f, WAVE_TRIANGLE, 117, 104, 0.6f, 0.005f, 0.2f);
	tone(s, 0.17f, 0.3f, WAVE_TRIANGLE, 88, 74, 0.6f, 0.005f, 0.2f);
}

static void make_word(SOUND *s)
{
	tone(s, 0, 0.05f, WAVE_SINE, 600, 1400, 0.6f, 0.001f, 0.02f);
	bell(s, 0.02f, midi(84), 0.6f, 0.12f);
}

static void make_good_word(SOUND *s)
{
	bell(s, 0, midi(79), 0.5f, 0.15f);
	bell(s, 0.08f, midi(84), 0.6f, 0.2f);
}

static void make_amazing_word(SOUND *s)
{
	const float notes[4] = { 72, 76, 79, 84 };
	for(int i = 0; i < 4; i++)
		bell(s, i * 0.07f, midi(notes[i]), 0.5f, 0.18f + i * 0.05f);
	for(int i = 0; i < 10; i++)
		bell(s, 0.28f + i * 0.03f, midi(96 + (i % 5) * 2), 0.12f, 0.05f);
}

static void make_best_word(SOUND *s)
{
	// A short fanfare: three pickups and a held chord.
	const float notes[4] = { 67, 67, 67, 72 };
	const float at[4] = { 0, 0.12f, 0.24f, 0.38f };
	for(int i = 0; i < 4; i++)
	{
		float len = i == 3 ? 0.9f : 0.11f;
		tone(s, at[i], len, WAVE_SAW, midi(notes[i]), midi(notes[i]), 0.25f, 0.01f, i == 3 ? 0.5f : 0.08f, 0.004f);
		// Doubles the melody an octave lower.
		tone(s, at[i], len, WAVE_SQUARE, midi(notes[i] - 12), midi(notes[i] - 12), 0.15f, 0.01f, i == 3 ? 0.5f : 0.08f);
	}
	// These two notes join the held 72 from the loop to complete the chord.
	tone(s, 0.38f, 0.9f, WAVE_SAW, midi(76), midi(76), 0.18f, 0.02f, 0.5f, 0.004f);
	tone(s, 0.38f, 0.9f, WAVE_SAW, midi(79), midi(79), 0.18f, 0.02f, 0.5f, 0.004f);
	for(int i = 0; i < 8; i++)
		bell(s, 0.4f + i * 0.06f, midi(91 + (i * 5) % 12), 0.1f, 0.08f);
}

static void make_shatter(SOUND *s)
{
	noise(s, 0, 0.5f, 9000, 3000, 0.7f, 0.001f, 0.08f, 2000);
	for(int i = 0; i < 14; i++)
	{
		// Drawn in its own statement so that the pitch always takes its random number before the
		// start time does.
		float f = 2000 + md_frand(&s->rng) * 5000;
		tone(s, md_frand(&s->rng) * 0.25f, 0.25f, WAVE_SINE, f, f * 0.97f, 0.18f, 0.001f, 0.05f);
	}
}

static void make_bomb(SOUND *s)
{
	noise(s, 0, 1.2f, 3000, 150, 1.0f, 0.002f, 0.35f);
	tone(s, 0, 0.8f, WAVE_SINE, 90, 30, 0.9f, 0.002f, 0.25f);
	noise(s, 0.05f, 0.8f, 800, 100, 0.5f, 0.01f, 0.4f);
}

static void make_spike(SOUND *s)
{
	static const float p[5] = { 523, 1231, 1867, 2713, 3520 };
	for(int i = 0; i < 5; i++)
		tone(s, 0, 0.5f, WAVE_SINE, p[i], p[i] * 0.995f, 0.35f / (1 + i * 0.4f), 0.001f, 0.12f / (1 + i * 0.3f));
	noise(s, 0, 0.05f, 6000, 2000, 0.6f, 0.0005f, 0.01f);
	tone(s, 0, 0.15f, WAVE_SINE, 140, 70, 0.5f, 0.002f, 0.05f);
}

static void make_laser(SOUND *s)
{
	tone(s, 0, 0.45f, WAVE_SAW, 1800, 180, 0.4f, 0.003f, 0.2f, 0.03f);
	tone(s, 0, 0.45f, WAVE_SQUARE, 1200, 120, 0.2f, 0.003f, 0.2f, 0.02f);
}

static void make_life_up(SOUND *s)
{
	const float notes[4] = { 72, 76, 79, 88 };
	for(int i = 0; i < 4; i++)
	{
		tone(s, i * 0.06f, 0.4f, WAVE_TRIANGLE, midi(notes[i]), midi(notes[i]), 0.4f, 0.003f, 0.12f);
		bell(s, i * 0.06f, midi(notes[i] + 12), 0.15f, 0.1f);
	}
}

static void make_life_low(SOUND *s)
{
	tone(s, 0, 0.09f, WAVE_SQUARE, 988, 988, 0.35f, 0.003f, 0.06f);
	tone(s, 0.14f, 0.12f, WAVE_SQUARE, 784, 784, 0.35f, 0.003f, 0.07f);
	tone(s, 0, 0.09f, WAVE_SINE, 494, 494, 0.4f, 0.003f, 0.06f);
	tone(s, 0.14f, 0.12f, WAVE_SINE, 392, 392, 0.4f, 0.003f, 0.07f);
}

static void make_guru(SOUND *s)
{
	// Stepping by 7 within 24 scatters the notes over two octaves without repeating one in the 12
	// strikes.
	for(int i = 0; i < 12; i++)
		bell(s, i * 0.045f, midi(72 + (i * 7) % 24), 0.25f, 0.2f);
	tone(s, 0, 0.9f, WAVE_SINE, midi(60), midi(72), 0.3f, 0.2f, 0.4f, 0.01f);
}

static void make_hourglass(SOUND *s)
{
	tone(s, 0, 0.05f, WAVE_SINE, 1800, 1500, 0.6f, 0.0005f, 0.012f);
	noise(s, 0, 0.03f, 6000, 3000, 0.3f, 0.0005f, 0.006f, 1500);
	tone(s, 0.16f, 0.05f, WAVE_SINE, 1350, 1150, 0.6f, 0.0005f, 0.012f);
	noise(s, 0.16f, 0.03f, 5000, 2500, 0.3f, 0.0005f, 0.006f, 1200);
	bell(s, 0.3f, midi(81), 0.4f, 0.25f);
}

static void make_swoosh(SOUND *s)
{
	// The attack takes more than half the duration, so the noise swells while its cutoff rises,
	// then drops away quickly.
	noise(s, 0, 0.45f, 300, 3500, 0.9f, 0.25f, 0.08f, 200);
}

static void make_hurt(SOUND *s)
{
	tone(s, 0, 0.25f, WAVE_SQUARE, 520, 190, 0.45f, 0.003f, 0.1f, 0.05f);
	tone(s, 0, 0.25f, WAVE_TRIANGLE, 260, 95, 0.5f, 0.003f, 0.1f);
	noise(s, 0, 0.06f, 3000, 800, 0.4f, 0.001f, 0.02f);
}

static void make_destroy(SOUND *s)
{
	noise(s, 0, 0.4f, 5000, 300, 0.9f, 0.001f, 0.09f);
	tone(s, 0, 0.25f, WAVE_SINE, 130, 50, 0.8f, 0.002f, 0.08f);
	for(int i = 0; i < 5; i++)
		noise(s, 0.04f + i * 0.045f, 0.05f, 4000, 1500, 0.35f, 0.001f, 0.01f, 500);
}

static void make_freeze(SOUND *s)
{
	noise(s, 0, 0.5f, 12000, 6000, 0.35f, 0.05f, 0.15f, 4000);
	for(int i = 0; i < 10; i++)
		bell(s, i * 0.035f, midi(96 - (i * 5) % 12), 0.12f, 0.12f);
}

static void make_thaw(SOUND *s)
{
	// Each drip falls an octave, and each starts three semitones below the one before.
	for(int i = 0; i < 4; i++)
		tone(s, i * 0.1f, 0.12f, WAVE_SINE, midi(86 - i * 3), midi(74 - i * 3), 0.4f, 0.002f, 0.04f);
	noise(s, 0, 0.5f, 2000, 800, 0.15f, 0.1f, 0.15f, 300);
}

// The maker's logo: a rising chime of bells over a soft swell, as the logo
// fades in.
static void make_intro_logo(SOUND *s)
{
	const float notes[5] = { 72, 76, 79, 84, 88 };
	// The later bells ask for more time than the 1.8 second buffer holds; tone cuts them at its
	// end.
	for(int i = 0; i < 5; i++)
		bell(s, i * 0.09f, midi(notes[i]), 0.45f, 0.35f + i * 0.06f);
	tone(s, 0, 1.6f, WAVE_SINE, midi(48), midi(48), 0.35f, 0.3f, 0.6f, 0.004f);
	tone(s, 0, 1.6f, WAVE_TRIANGLE, midi(60), midi(60), 0.2f, 0.3f, 0.6f, 0.004f);
	for(int i = 0; i < 8; i++)
		bell(s, 0.5f + i * 0.05f, midi(96 + (i * 7) % 12), 0.08f, 0.12f);
}

bool md_make_sounds(const char *root)
{
	// The name becomes the file name and seconds fixes the buffer length, so lengthening a sound
	// may need a larger value here. The position sets the random seed: inserting or reordering
	// entries changes the seeds of those that move.
	struct
	{
		const char *name;
		float seconds;
		SOUND_PROC make;
	} table[] = {
		{ "jump", 0.16f, make_jump },
		{ "land", 0.16f, make_land },
		{ "bad_word", 0.5f, make_bad_word },
		{ "word", 0.4f, make_word },
		{ "good_word", 0.5f, make_good_word },
		{ "amazing_word", 0.8f, make_amazing_word },
		{ "shatter", 0.6f, make_shatter },
		{ "bomb", 1.3f, make_bomb },
		{ "spike", 0.5f, make_spike },
		{ "laser", 0.5f, make_laser },
		{ "life_up", 0.7f, make_life_up },
		{ "life_low", 0.32f, make_life_low },
		{ "guru", 1.0f, make_guru },
		{ "hourglass", 0.8f, make_hourglass },
		{ "swoosh", 0.5f, make_swoosh },
		{ "hurt", 0.3f, make_hurt },
		{ "destroy", 0.45f, make_destroy },
		{ "best_word", 1.4f, make_best_word },
		{ "freeze", 0.6f, make_freeze },
		{ "thaw", 0.6f, make_thaw },
		{ "intro_logo", 1.8f, make_intro_logo },
	};
	bool ok = true;
	for(size_t i = 0; i < sizeof(table) / sizeof(table[0]); i++)
	{
		SOUND snd;
		if(!sound_init(&snd, table[i].seconds, 500 + (uint32_t)i))
			return false;
		table[i].make(&snd);
		// write_wav stands on the left of && so that it still runs after an earlier failure; the
		// remaining sounds are written and the result stays false.
		ok = write_wav(root, table[i].name, &snd) && ok;
	}
	return ok;
}
