// Songs: each one is composed from a seeded chord progression and melody,
// played by a small synthesizer band (lead, pad, bass, arpeggio, drums) into a
// loop whose tail wraps onto its start, and encoded as mono Ogg Vorbis.
#include "make_data.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vorbis/vorbisenc.h>

// Every entry of the song table takes the same path: make_song allocates a silent loop buffer,
// render_song composes four phrases and adds the band's notes into it, the mix is levelled, and
// encode compresses it in memory before one file write. The instruments share nothing but the MIX,
// so overlapping notes simply sum. Noise comes from the MIX's generator and melody from a separate
// one, so changing a drum leaves the tune alone, but reordering calls that draw from the same
// generator changes the output.
#define RATE 32000

enum
{
	LEAD_PULSE,
	LEAD_BELL,
	LEAD_FLUTE
};

typedef struct SONG
{
	const char *name;
	float bpm;
	int root; // MIDI note of the key
	bool minor;
	// Degree 0 is the key's own chord. In "theme", degree 4 stacks scale steps 4, 6 and 8, giving
	// notes 67, 71 and 74. render_song feeds these to the phrases in pairs.
	int chords[8]; // scale degrees, one chord a bar
	// With several cycles the first is sparser (no arpeggio, and no lead if there are drums) and
	// the last adds hats and a louder arpeggio.
	int cycles;    // times the eight bars are played
	int lead;
	bool drums;
	bool arpeggio;
	uint32_t seed;
} SONG;

static const SONG songs[] = {
	{ "theme", 112, 60, false, { 0, 4, 5, 3, 0, 4, 3, 4 }, 3, LEAD_PULSE, true, true, 11 },
	{ "regret", 76, 57, true, { 0, 5, 3, 4, 0, 5, 3, 4 }, 1, LEAD_BELL, false, true, 12 },
	{ "ending", 100, 62, false, { 0, 3, 4, 0, 5, 3, 4, 4 }, 2, LEAD_FLUTE, true, true, 13 },
	{ "story", 92, 65, false, { 0, 3, 4, 0, 5, 1, 3, 4 }, 2, LEAD_FLUTE, false, true, 14 },
	{ "level_a", 124, 65, false, { 0, 5, 3, 4, 0, 5, 1, 4 }, 2, LEAD_PULSE, true, false, 21 },
	{ "level_b", 132, 62, true, { 0, 6, 5, 6, 0, 6, 5, 4 }, 2, LEAD_PULSE, true, true, 22 },
	{ "level_c", 118, 67, false, { 0, 3, 0, 4, 5, 3, 1, 4 }, 2, LEAD_FLUTE, true, true, 23 },
	{ "level_d", 128, 64, true, { 0, 3, 6, 2, 5, 3, 4, 4 }, 2, LEAD_BELL, true, true, 24 },
	{ "level_e", 140, 60, true, { 0, 5, 6, 4, 0, 5, 6, 4 }, 3, LEAD_PULSE, true, true, 25 },
};

static const int major_steps[7] = { 0, 2, 4, 5, 7, 9, 11 };
static const int minor_steps[7] = { 0, 2, 3, 5, 7, 8, 10 };

typedef struct MIX
{
	// Must start zeroed, because notes are added to it; make_song allocates and frees it.
	float *s;
	int n; // the loop's length; notes that run past the end wrap to the start
	MD_RNG rng;
} MIX;

static float freq(float note)
{
	// Note 69 is 440 Hz and twelve semitones double it, so note 81 gives 880 Hz.
	return 440.0f * powf(2.0f, (note - 69) / 12.0f);
}

// The MIDI note of scale step `step` (may be negative or above 7) of the song's key.
static int scale_note(const SONG *s, int step)
{
	const int *steps = s->minor ? minor_steps : major_steps;
	// Division rounds towards zero in C++, so negative steps need their own floor: step -1 gives
	// octave -1 and index 6, step -7 gives octave -1 and index 0.
	int octave = step >= 0 ? step / 7 : -((-step + 6) / 7);
	int i = step - octave * 7;
	return s->root + octave * 12 + steps[i];
}

static void add(MIX *m, int at, float v)
{
	// The second modulo keeps a negative position in range: -3 becomes n - 3. A tail running past
	// the end lands on the opening, which hides the loop's seam.
	m->s[((at % m->n) + m->n) % m->n] += v;
}

static void lead_note(MIX *m, int kind, float start, float dur, float note, float vol)
{
	// The extra quarter second leaves room for the release, which has fallen to under 2% when the
	// note is cut off.
	int a = (int)(start * RATE), n = (int)((dur + 0.25f) * RATE);
	float f = freq(note);
	double ph = 0, ph2 = 0;
	float lp = 0;
	for(int i = 0; i < n; i++)
	{
		float t = (float)i / RATE;
		float rel = t > dur ? expf(-(t - dur) / 0.06f) : 1.0f;
		// Vibrato of 0.6% either way, eased in over 0.15 s so that the attack is in tune. The
		// phase is accumulated, so a changing pitch causes no jumps in the wave.
		float vib = 1.0f + 0.006f * sinf(t * 2 * MD_PI * 5.5f) * (t > 0.15f ? 1.0f : t / 0.15f);
		ph += f * vib / RATE;
		float v;
		switch(kind)
		{
		case LEAD_BELL:
		{
			// Frequency modulation at 3.5 times the pitch. The modulation dies away faster than
			// the note, so the bell strikes bright and rings on as nearly a pure sine.
			ph2 += f * 3.5f / RATE;
			float mod = sinf((float)ph2 * 2 * MD_PI) * 1.8f * expf(-t / 0.15f);
			v = sinf((float)ph * 2 * MD_PI + mod) * expf(-t / 0.45f);
			break;
		}
		case LEAD_FLUTE:
		{
			float p = (float)(ph - floor(ph));
			float tri = p < 0.5f ? p * 4 - 1 : 3 - p * 4;
			v = (0.7f * sinf(p * 2 * MD_PI) + 0.3f * tri) * (t < 0.04f ? t / 0.04f : 1.0f)
				* (0.85f + 0.15f * expf(-t / 0.2f));
			// A puff of breath noise at the attack. It draws a random number for every sample, so
			// the flute's note lengths affect all later noise.
			v += (md_frand(&m->rng) - 0.5f) * 0.03f * expf(-t / 0.05f);
			break;
		}
		default:
		{
			float p = (float)(ph - floor(ph));
			v = (p < 0.3f ? 0.6f : -0.4f);
			lp += (v - lp) * 0.35f; // soften the edges
			v = lp * (t < 0.01f ? t / 0.01f : 1.0f) * (0.7f + 0.3f * expf(-t / 0.12f));
			break;
		}
		}
		add(m, a + i, v * vol * rel);
	}
}

static void pad_chord(MIX *m, float start, float dur, const int *notes, int count, float vol)
{
	// The 0.4 s tail overlaps the next chord's 0.25 s fade-in, so the chords cross-fade.
	int a = (int)(start * RATE), n = (int)((dur + 0.4f) * RATE);
	for(int k = 0; k < count; k++)
	{
		float f = freq((float)notes[k]);
		for(int d = 0; d < 2; d++)
		{
			// Two slightly detuned saws a note, beating slowly: at 220 Hz they run at 219.12 and
			// 220.88 Hz, about 1.8 beats a second.
			float fd = f * (d ? 1.004f : 0.996f);
			double ph = d * 0.37;
			float lp = 0, lp2 = 0;
			for(int i = 0; i < n; i++)
			{
				float t = (float)i / RATE;
				ph += fd / RATE;
				float saw = (float)(ph - floor(ph)) * 2 - 1;
				// Two one-pole low-pass filters in a row, each cutting off near 300 Hz. The factor
				// acts per sample, so the cutoff moves if RATE changes.
				lp += (saw - lp) * 0.06f;
				lp2 += (lp - lp2) * 0.06f;
				float env = (t < 0.25f ? t / 0.25f : 1.0f) * (t > dur ? expf(-(t - dur) / 0.15f) : 1.0f);
				add(m, a + i, lp2 * env * vol);
			}
		}
	}
}

static void bass_note(MIX *m, float start, float dur, float note, float vol)
{
	int a = (int)(start * RATE), n = (int)((dur + 0.05f) * RATE);
	float f = freq(note);
	double ph = 0;
	for(int i = 0; i < n; i++)
	{
		float t = (float)i / RATE;
		ph += f / RATE;
		float p = (float)(ph - floor(ph));
		float tri = p < 0.5f ? p * 4 - 1 : 3 - p * 4;
		float v = 0.6f * tri + 0.5f * sinf(p * 2 * MD_PI);
		// The 5 ms attack ramp keeps the note from starting with a click.
		float env = (t < 0.005f ? t / 0.005f : 1.0f) * expf(-t / 0.35f) * (t > dur ? expf(-(t - dur) / 0.02f) : 1.0f);
		add(m, a + i, v * env * vol);
	}
}

static void pluck(MIX *m, float start, float note, float vol)
{
	int a = (int)(start * RATE), n = (int)(0.25f * RATE);
	float f = freq(note);
	double ph = 0;
	for(int i = 0; i < n; i++)
	{
		float t = (float)i / RATE;
		ph += f / RATE;
		float p = (float)(ph - floor(ph));
		float v = (p < 0.5f ? 0.5f : -0.5f) * 0.5f + 0.5f * sinf(p * 2 * MD_PI);
		add(m, a + i, v * expf(-t / 0.06f) * vol);
	}
}

static void kick(MIX *m, float start, float vol)
{
	int a = (int)(start * RATE), n = (int)(0.3f * RATE);
	double ph = 0;
	for(int i = 0; i < n; i++)
	{
		float t = (float)i / RATE;
		// The pitch falls from 155 Hz towards 45 Hz within a few hundredths of a second, which
		// makes the thump.
		float f = 45 + 110 * expf(-t / 0.03f);
		ph += f / RATE;
		add(m, a + i, sinf((float)ph * 2 * MD_PI) * expf(-t / 0.12f) * vol);
	}
}

static void snare(MIX *m, float start, float vol)
{
	int a = (int)(start * RATE), n = (int)(0.2f * RATE);
	float lp = 0;
	for(int i = 0; i < n; i++)
	{
		float t = (float)i / RATE;
		float x = md_frand(&m->rng) * 2 - 1;
		lp += (x - lp) * 0.5f;
		float body = sinf(t * 2 * MD_PI * 185) * expf(-t / 0.03f);
		add(m, a + i, (lp * expf(-t / 0.06f) * 0.8f + body * 0.5f) * vol);
	}
}

static void hat(MIX *m, float start, float vol, float length)
{
	// `length` is the decay time, not the duration: 0.012 plays for 0.048 s, by which time the
	// level is below 2%.
	int a = (int)(start * RATE), n = (int)(length * 4 * RATE);
	float prev = 0;
	for(int i = 0; i < n; i++)
	{
		float t = (float)i / RATE;
		float x = md_frand(&m->rng) * 2 - 1;
		// The difference between neighbouring noise samples removes the low frequencies.
		float hp = x - prev;
		prev = x;
		add(m, a + i, hp * expf(-t / length) * vol);
	}
}

// Rhythms of a two-bar phrase in eighth notes: each entry a length in eighths.
static const int rhythms[4][12] = {
	{ 2, 1, 1, 2, 2, 3, 1, 2, 2, 0 },
	{ 1, 1, 2, 1, 1, 2, 2, 2, 4, 0 },
	{ 3, 1, 2, 2, 3, 1, 4, 0 },
	{ 2, 2, 1, 1, 2, 1, 1, 2, 4, 0 },
};

typedef struct PHRASE
{
	int count;
	int length[16]; // in eighths
	int step[16];   // scale step of each note
} PHRASE;

// A phrase over two chords: strong beats land on chord tones, the rest walk by step.
static void compose_phrase(const SONG *s, MD_RNG *r, int chord0, int chord1, int rhythm, PHRASE *p)
{
	p->count = 0;
	int pos = 0, step = chord0 + 7;
	for(int i = 0; rhythms[rhythm][i] && p->count < 16; i++)
	{
		int len = rhythms[rhythm][i];
		// Eight eighths make a bar, so the second chord takes over at position 8.
		int chord = pos < 8 ? chord0 : chord1;
		if(pos % 4 == 0)
		{
			// Nearest chord tone (root, third or fifth) to the current step.
			int best = step, dist = 99;
			for(int o = 0; o < 3; o++)
				for(int k = 0; k < 3; k++)
				{
					// Candidates are limited to steps 4 to 15, and the first of two equally near
					// ones wins. For chord 4 and step 9, step 8 is chosen over 11. Any degree from
					// 0 to 6 has its root at degree + 7 in range.
					int c = chord + k * 2 + o * 7;
					int d = abs(c - step);
					if(d < dist && c >= 4 && c <= 15)
					{
						dist = d;
						best = c;
					}
				}
			step = best;
		}
		else
		{
			// Moves by -2 to 2 steps; a move of 0 becomes 1, so that one comes up twice as often
			// as the others.
			int move = (int)(md_frand(r) * 5) - 2;
			if(move == 0)
				move = 1;
			step += move;
			if(step < 4)
				step = 5;
			if(step > 15)
				step = 13;
		}
		(void)s;
		p->length[p->count] = len;
		p->step[p->count] = step;
		p->count++;
		pos += len;
	}
}

static void render_song(const SONG *s, MIX *m)
{
	MD_RNG r;
	md_seed(&r, s->seed);
	float beat = 60.0f / s->bpm, bar = beat * 4, eighth = beat / 2;
	// Phrases A, A' (same rhythm, new ending), B, A.
	PHRASE ph[4];
	// The offset of 1 to 3, modulo 4, makes B's rhythm always differ from A's: ra = 2 with an
	// offset of 3 gives 1.
	int ra = (int)(md_frand(&r) * 4), rb = (ra + 1 + (int)(md_frand(&r) * 3)) % 4;
	compose_phrase(s, &r, s->chords[0], s->chords[1], ra, &ph[0]);
	compose_phrase(s, &r, s->chords[2], s->chords[3], ra, &ph[1]);
	// Sharing a rhythm lets the notes be copied index by index; the last two stay as composed for
	// the new chords. In "theme" the copy is shifted by (5 - 0) % 7 / 3 = 1 step.
	for(int i = 0; i < ph[1].count - 2; i++)
		ph[1].step[i] = ph[0].step[i] + (s->chords[2] - s->chords[0]) % 7 / 3;
	compose_phrase(s, &r, s->chords[4], s->chords[5], rb, &ph[2]);
	compose_phrase(s, &r, s->chords[6], s->chords[7], ra, &ph[3]);
	for(int i = 0; i < ph[3].count - 2 && i < ph[0].count; i++)
		ph[3].step[i] = ph[0].step[i];
	// The last note of the cycle comes home to the key.
	ph[3].step[ph[3].count - 1] = 7;

	for(int cycle = 0; cycle < s->cycles; cycle++)
	{
		float c0 = cycle * 8 * bar;
		bool lead_on = s->cycles == 1 || cycle > 0 || !s->drums;
		bool busy = cycle == s->cycles - 1 && s->cycles > 1;
		for(int b = 0; b < 8; b++)
		{
			float t0 = c0 + b * bar;
			int deg = s->chords[b];
			int notes[3] = { scale_note(s, deg) - 12, scale_note(s, deg + 2) - 12, scale_note(s, deg + 4) - 12 };
			pad_chord(m, t0, bar, notes, 3, 0.045f);
			int root = scale_note(s, deg) - 24;
			// Semitones above the chord's root, with -1 for a rest. Without drums, entries 0 and 4
			// alone sound, as long notes.
			static const int bass_pat[8] = { 0, -1, 7, -1, 12, -1, 7, 0 };
			for(int e = 0; e < 8; e++)
				if(bass_pat[e] >= 0 && (s->drums || e % 4 == 0))
					bass_note(
						m, t0 + e * eighth, s->drums ? eighth * 0.9f : bar * 0.45f, (float)(root + bass_pat[e]), 0.22f);
			if(s->arpeggio && (cycle > 0 || s->cycles == 1))
				for(int e = 0; e < 16; e++)
				{
					// Runs up and back through the chord: 0, 1, 2, 1.
					int k = (e % 4 == 3) ? 1 : e % 4;
					pluck(m, t0 + e * eighth / 2, (float)(notes[k] + 24), busy ? 0.06f : 0.045f);
				}
			if(s->drums)
				for(int e = 0; e < 8; e++)
				{
					float t = t0 + e * eighth;
					if(e == 0 || e == 4 || (e == 5 && b % 2 == 1))
						kick(m, t, 0.55f);
					if(e == 2 || e == 6)
						snare(m, t, 0.28f);
					hat(m, t, e % 2 ? 0.06f : 0.1f, 0.012f);
					if(busy)
						hat(m, t + eighth / 2, 0.04f, 0.01f);
				}
		}
		if(!lead_on)
			continue;
		for(int p = 0; p < 4; p++)
		{
			float t = c0 + p * 2 * bar;
			for(int i = 0; i < ph[p].count; i++)
			{
				float len = ph[p].length[i] * eighth;
				float note = (float)scale_note(s, ph[p].step[i]);
				// Sounds for 92% of its length to separate the notes, while the time advances by
				// the whole length.
				lead_note(m, s->lead, t, len * 0.92f, note, 0.16f);
				t += len;
			}
		}
	}
}

// Encodes the samples (-1 to 1) as a mono Ogg Vorbis stream in memory and writes it.
static bool encode(const char *root, const char *name, const float *pcm, int n)
{
	vorbis_info vi;
	vorbis_comment vc;
	vorbis_dsp_state vd;
	vorbis_block vb;
	ogg_stream_state os;
	ogg_page og;
	ogg_packet op;
	vorbis_info_init(&vi);
	if(vorbis_encode_init_vbr(&vi, 1, RATE, 0.3f) != 0)
	{
		vorbis_info_clear(&vi);
		return false;
	}
	vorbis_comment_init(&vc);
	vorbis_comment_add_tag(&vc, "TITLE", name);
	vorbis_comment_add_tag(&vc, "ARTIST", "Skimtile Band");
	vorbis_analysis_init(&vd, &vi);
	vorbis_block_init(&vd, &vb);
	ogg_stream_init(&os, 0x536b696d); // a fixed serial keeps the bytes the same on every run

	size_t cap = 1 << 20, len = 0;
	unsigned char *out = (unsigned char *)malloc(cap);
	bool ok = out != NULL;
	auto put = [&](const unsigned char *d, long size)
	{
		if(!ok)
			return;
		// Doubles until the data fits. If realloc fails the old block stays valid, is freed at the
		// end, and nothing is written.
		while(len + size > cap)
		{
			unsigned char *more = (unsigned char *)realloc(out, cap * 2);
			if(!more)
			{
				ok = false;
				return;
			}
			out = more;
			cap *= 2;
		}
		memcpy(out + len, d, size);
		len += size;
	};
	ogg_packet header, header_comm, header_code;
	vorbis_analysis_headerout(&vd, &vc, &header, &header_comm, &header_code);
	ogg_stream_packetin(&os, &header);
	ogg_stream_packetin(&os, &header_comm);
	ogg_stream_packetin(&os, &header_code);
	// Flushing closes the header pages, since Vorbis audio must begin on a fresh page.
	while(ogg_stream_flush(&os, &og))
	{
		put(og.header, og.header_len);
		put(og.body, og.body_len);
	}
	int at = 0;
	bool eos = false;
	while(!eos)
	{
		// Once the samples run out the chunk is 0, and submitting zero samples marks the end of
		// the stream. The encoder then drains until a page carries the end flag, which stops the
		// loop.
		int chunk = n - at < 4096 ? n - at : 4096;
		if(chunk > 0)
		{
			float **buffer = vorbis_analysis_buffer(&vd, chunk);
			memcpy(buffer[0], pcm + at, sizeof(float) * chunk);
			vorbis_analysis_wrote(&vd, chunk);
			at += chunk;
		}
		else
			vorbis_analysis_wrote(&vd, 0);
		while(vorbis_analysis_blockout(&vd, &vb) == 1)
		{
			vorbis_analysis(&vb, NULL);
			vorbis_bitrate_addblock(&vb);
			while(vorbis_bitrate_flushpacket(&vd, &op))
			{
				ogg_stream_packetin(&os, &op);
				while(!eos && ogg_stream_pageout(&os, &og))
				{
					put(og.header, og.header_len);
					put(og.body, og.body_len);
					if(ogg_page_eos(&og))
						eos = true;
				}
			}
		}
	}
	ogg_stream_clear(&os);
	vorbis_block_clear(&vb);
	vorbis_dsp_clear(&vd);
	vorbis_comment_clear(&vc);
	vorbis_info_clear(&vi);
	char file[256];
	snprintf(file, sizeof(file), "music/%s.ogg", name);
	if(ok)
		ok = md_write_file(root, file, out, len);
	free(out);
	return ok;
}

static bool make_song(const char *root, const SONG *s)
{
	float bar = 4 * 60.0f / s->bpm;
	MIX m;
	m.n = (int)(bar * 8 * s->cycles * RATE);
	m.s = (float *)calloc(m.n, sizeof(float));
	if(!m.s)
		return false;
	md_seed(&m.rng, s->seed * 7 + 1);
	render_song(s, &m);
	// Gentle limiting to a fixed level.
	float peak = 0;
	for(int i = 0; i < m.n; i++)
		if(fabsf(m.s[i]) > peak)
			peak = fabsf(m.s[i]);
	// A silent mix would otherwise divide by zero.
	float gain = peak > 0 ? 0.9f / peak : 0;
	// The loudest sample becomes tanh(0.99) * 0.9, about 0.68, while quiet ones pass almost
	// unbent.
	for(int i = 0; i < m.n; i++)
		m.s[i] = tanhf(m.s[i] * gain * 1.1f) * 0.9f;
	bool ok = encode(root, s->name, m.s, m.n);
	free(m.s);
	return ok;
}

bool md_make_music(const char *root)
{
	bool ok = true;
	// make_song stands before the && so that one failure doesn't stop the remaining songs.
	for(size_t i = 0; i < sizeof(songs) / sizeof(songs[0]); i++)
		ok = make_song(root, &songs[i]) && ok;
	return ok;
}
