// Helpers for tests that play sound.
#include "support/audio.h"
#include "qvf/music.h"
#include "qvf/qvf.h"
#include "qvf/sound.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_audio.h>
#include <vorbis/vorbisenc.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define HIDE_LEAKS_BEGIN() __lsan_disable()
#define HIDE_LEAKS_END()   __lsan_enable()
#else
#define HIDE_LEAKS_BEGIN() ((void)0)
#define HIDE_LEAKS_END()   ((void)0)
#endif

// Brings sound up and down for tests and generates short sound files. Setup runs system, audio,
// reserved samples, codecs, and sets QVF_FLAG_SOUND only once they have succeeded. The WAV and
// module writers build the whole file in a byte vector and hand it to write_bytes, while the Ogg
// writer streams pages to disk as the encoder yields them. WAV and Ogg take their samples from
// tone() at this rate.
static const int RATE = 44100;

bool test_audio_install(std::string *why)
{
	// A system that is already installed is kept, so audio can be installed again after
	// test_audio_uninstall, which leaves the system in place.
	if(!al_is_system_installed() && !al_install_system(ALLEGRO_VERSION_INT, atexit))
	{
		*why = "al_install_system failed";
		return false;
	}
	if(!al_install_audio())
	{
		*why = "al_install_audio failed: no audio driver (PulseAudio, OpenAL) could open a device";
		return false;
	}
	// Allegro never frees the thread record of the output voice made here,
	// even when audio is uninstalled; what this call allocates is left out of
	// leak reports.
	HIDE_LEAKS_BEGIN();
	bool reserved = al_reserve_samples(16);
	HIDE_LEAKS_END();
	if(!reserved)
	{
		// From here on a failure has to take audio down again, so that a false return leaves it
		// uninstalled.
		al_uninstall_audio();
		*why = "al_reserve_samples(16) failed: the default voice or mixer could not be made";
		return false;
	}
	if(!al_init_acodec_addon())
	{
		al_uninstall_audio();
		*why = "al_init_acodec_addon failed";
		return false;
	}
	qvf_flags |= QVF_FLAG_SOUND;
	return true;
}

void test_audio_uninstall(void)
{
	// Music and queued samples go first, while the audio they play through still exists.
	qvf_shutdown_music();
	qvf_clear_sample_queue();
	qvf_flags &= ~QVF_FLAG_SOUND;
	al_uninstall_audio();
}

// Appends the lowest byte first: 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00.
static void put_le(std::vector<unsigned char> &out, unsigned value, int bytes)
{
	for(int i = 0; i < bytes; i++)
	{
		out.push_back((value >> (8 * i)) & 0xFF);
	}
}

// Module files store words high byte first: 512 becomes 02 00.
static void put_be16(std::vector<unsigned char> &out, unsigned value)
{
	out.push_back((value >> 8) & 0xFF);
	out.push_back(value & 0xFF);
}

static bool write_bytes(const std::string &path, const std::vector<unsigned char> &bytes)
{
	FILE *f = fopen(path.c_str(), "wb");
	bool ok;

	if(!f)
	{
		return false;
	}
	ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
	// Buffered bytes may fail to reach the disk only at fclose, so its result counts too; it
	// stands first so that the file is closed even after a short write.
	return fclose(f) == 0 && ok;
}

static float tone(int i, int frequency)
{
	// The peak is 0.3 of full scale. The product is a float from its first factor on, so a long
	// tone does not overflow an int.
	return 0.3f * sinf(2.0f * (float)M_PI * frequency * i / RATE);
}

bool test_write_wav(const std::string &path, double seconds, int frequency)
{
	unsigned frames = (unsigned)(seconds * RATE);
	std::vector<unsigned char> out;

	out.insert(out.end(), { 'R', 'I', 'F', 'F' });
	// Counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for the data
	// chunk's header and 2 per frame. One second gives 36 + 88200 = 88236.
	put_le(out, 36 + frames * 2, 4);
	out.insert(out.end(), { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
	put_le(out, 16, 4);
	put_le(out, 1, 2); // PCM
	put_le(out, 1, 2); // mono
	put_le(out, RATE, 4);
	put_le(out, RATE * 2, 4); // bytes per second
	put_le(out, 2, 2);        // block align
	put_le(out, 16, 2);       // bits per sample
	out.insert(out.end(), { 'd', 'a', 't', 'a' });
	put_le(out, frames * 2, 4);
	for(unsigned i = 0; i < frames; i++)
	{
		// The cast goes through int because converting a negative float straight to unsigned is
		// undefined; the mask then keeps the two's complement form, so -1 is stored as FF FF.
		put_le(out, (unsigned)(int)(tone(i, frequency) * 32767.0f) & 0xFFFF, 2);
	}
	return write_bytes(path, out);
}

static bool write_pages(ogg_stream_state *os, FILE *f, bool flush)
{
	ogg_page page;

	// Flushing also forces out a partly filled page, while pageout waits until enough data has
	// gathered.
	while(flush ? ogg_stream_flush(os, &page) : ogg_stream_pageout(os, &page))
	{
		if(fwrite(page.header, 1, page.header_len, f) != (size_t)page.header_len
			|| fwrite(page.body, 1, page.body_len, f) != (size_t)page.body_len)
		{
			return false;
		}
	}
	return true;
}

static bool encode_blocks(vorbis_dsp_state *vd, vorbis_block *vb, ogg_stream_state *os, FILE *f)
{
	ogg_packet packet;

	while(vorbis_analysis_blockout(vd, vb) == 1)
	{
		// No packet is taken here, since the bitrate manager hands packets out in the loop below.
		vorbis_analysis(vb, NULL);
		vorbis_bitrate_addblock(vb);
		while(vorbis_bitrate_flushpacket(vd, &packet))
		{
			ogg_stream_packetin(os, &packet);
			if(!write_pages(os, f, false))
			{
				return false;
			}
		}
	}
	return true;
}

bool test_write_ogg(const std::string &path, double seconds)
{
	vorbis_info vi;
	vorbis_comment vc;
	vorbis_dsp_state vd;
	vorbis_block vb;
	ogg_stream_state os;
	ogg_packet header, comment, code;
	int frames = (int)(seconds * RATE);
	bool ok = true;
	FILE *f = fopen(path.c_str(), "wb");

	if(!f)
	{
		return false;
	}
	vorbis_info_init(&vi);
	if(vorbis_encode_init_vbr(&vi, 1, RATE, 0.1f) != 0)
	{
		vorbis_info_clear(&vi);
		fclose(f);
		return false;
	}
	vorbis_comment_init(&vc);
	vorbis_analysis_init(&vd, &vi);
	vorbis_block_init(&vd, &vb);
	ogg_stream_init(&os, 1);
	vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
	ogg_stream_packetin(&os, &header);
	ogg_stream_packetin(&os, &comment);
	ogg_stream_packetin(&os, &code);
	// The three headers are flushed so that audio data starts on a page of its own, as Vorbis in
	// Ogg requires.
	ok = write_pages(&os, f, true);
	for(int done = 0; ok && done < frames;)
	{
		// The last chunk may be shorter: one second is 43 chunks of 1024 frames and one of 68.
		int count = frames - done < 1024 ? frames - done : 1024;
		float **buffer = vorbis_analysis_buffer(&vd, count);
		for(int i = 0; i < count; i++)
		{
			buffer[0][i] = tone(done + i, 440);
		}
		vorbis_analysis_wrote(&vd, count);
		done += count;
		ok = encode_blocks(&vd, &vb, &os, f);
	}
	// A count of 0 tells the encoder that the input has ended, so the last blocks come out and the
	// final packet is marked as the end of the stream.
	vorbis_analysis_wrote(&vd, 0);
	ok = ok && encode_blocks(&vd, &vb, &os, f) && write_pages(&os, f, true);
	// The block and encoder state refer to vi, so vi is cleared last.
	ogg_stream_clear(&os);
	vorbis_block_clear(&vb);
	vorbis_dsp_clear(&vd);
	vorbis_comment_clear(&vc);
	vorbis_info_clear(&vi);
	return fclose(f) == 0 && ok;
}

bool test_write_mod(const std::string &path)
{
	const unsigned sample_words = 512;
	std::vector<unsigned char> out(20, 0);

	memcpy(out.data(), "skimtile test", 13);
	// Each of the 31 headers takes 30 bytes, used or not. Lengths count 16-bit words, so 512
	// stands for the 1024 bytes written at the end; a loop length of 1 means no loop.
	for(int s = 0; s < 31; s++)
	{
		std::vector<unsigned char> header(22, 0);
		bool used = s == 0;
		put_be16(header, used ? sample_words : 0);
		header.push_back(0);             // finetune
		header.push_back(used ? 64 : 0); // volume
		put_be16(header, 0);             // loop start
		put_be16(header, used ? sample_words : 1);
		out.insert(out.end(), header.begin(), header.end());
	}
	out.push_back(1); // song length: one order
	out.push_back(127);
	out.insert(out.end(), 128, 0);
	out.insert(out.end(), { 'M', '.', 'K', '.' });
	for(int row = 0; row < 64; row++)
	{
		for(int channel = 0; channel < 4; channel++)
		{
			bool note = channel == 0 && row % 16 == 0;
			unsigned period = note ? 428 : 0;
			// A cell packs the sample number and period into four bytes: sample 1 at period 428
			// (0x1AC) becomes 01 AC 10 00.
			out.push_back(((note ? 1 : 0) & 0xF0) | ((period >> 8) & 0x0F));
			out.push_back(period & 0xFF);
			out.push_back(((note ? 1 : 0) & 0x0F) << 4);
			out.push_back(0);
		}
	}
	for(unsigned i = 0; i < sample_words * 2; i++)
	{
		// Samples are signed bytes, so the wave swings between -64 and 64, 16 bytes each, which
		// makes 32 whole cycles in 1024 bytes.
		out.push_back((i / 16) % 2 ? 0x40 : 0xC0);
	}
	return write_bytes(path, out);
}
