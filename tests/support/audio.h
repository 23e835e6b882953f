// Helpers for tests that play sound: installing audio on the null device and
// writing small sound files (WAV, Ogg Vorbis, a ProTracker module).
#ifndef TEST_SUPPORT_AUDIO_H
#define TEST_SUPPORT_AUDIO_H

#include <string>

// Installs Allegro, audio with 16 reserved samples and the codecs, and sets
// the sound flag. On failure returns false and says why.
bool test_audio_install(std::string *why);
// Ends the music threads, clears the sample queue and uninstalls audio.
void test_audio_uninstall(void);

// A mono 16-bit sine tone.
bool test_write_wav(const std::string &path, double seconds, int frequency);
// A mono Ogg Vorbis sine tone.
bool test_write_ogg(const std::string &path, double seconds);
// A four-channel module with one looping square-wave sample and one pattern.
bool test_write_mod(const std::string &path);

#endif
