// Latin-1 to UTF-8, opening web addresses and the debug log.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include "qvf/android.h"
#include "qvf/debug.h"
#include "qvf/qvf.h"
#include "qvf/windows.h"
#include "support/files.h"

namespace
{

TEST(TextToUtf8, Table)
{
	// The size counts the terminator, so "abc" in 3 bytes leaves "ab". Bytes from 0x80 up take two
	// bytes in UTF-8, which is why "\xE9" needs a size of 3.
	struct
	{
		const char *text;
		int size;
		const char *expected;
	} cases[] = {
		{ "\xE9", 8, "\xC3\xA9" },
		{ "\xE9", 3, "\xC3\xA9" },
		{ "\xE9", 2, "" }, // no half characters in a short buffer
		{ "\xE9", 1, "" },
		{ "abc", 3, "ab" },
		{ "a\xE9", 3, "a" },
		{ "a\xE9z", 4, "a\xC3\xA9" },
		{ "\xFF\x80\x7F", 8, "\xC3\xBF\xC2\x80\x7F" },
		{ "caf\xE9 cr\xE8me", 32, "caf\xC3\xA9 cr\xC3\xA8me" },
		{ "", 4, "" },
	};
	for(const auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\" size " << c.size);
		char buffer[40];
		// The filler makes stray writes visible: the byte just past the given size must still be
		// 'x', while the last byte inside it must have become zero even after a short text.
		memset(buffer, 'x', sizeof(buffer));
		EXPECT_EQ(qvf_windows_text_to_utf8(c.text, buffer, c.size), buffer);
		EXPECT_STREQ(buffer, c.expected);
		EXPECT_EQ(buffer[c.size - 1], '\0');
		EXPECT_EQ(buffer[c.size], 'x') << "wrote past the buffer";
	}
}

TEST(TextToUtf8, NothingToWorkWithLeavesTheBufferAlone)
{
	// Four letters fill the array with no terminator, so the check below compares memory and not
	// strings.
	char buffer[4] = { 'k', 'e', 'e', 'p' };
	EXPECT_EQ(qvf_windows_text_to_utf8("abc", buffer, 0), buffer);
	EXPECT_EQ(qvf_windows_text_to_utf8(NULL, buffer, 4), buffer);
	EXPECT_EQ(memcmp(buffer, "keep", 4), 0);
	EXPECT_EQ(qvf_windows_text_to_utf8("abc", NULL, 4), nullptr);
}

// A stand-in xdg-open on PATH records its arguments.
class OpenUrl : public ::testing::Test
{
  protected:
	std::string folder, log, saved_path;

	static void SetUpTestSuite() { ASSERT_TRUE(al_init()); }
	void SetUp() override
	{
		folder = make_temp_dir();
		ASSERT_FALSE(folder.empty());
		log = folder + "/args";
		std::string script = folder + "/xdg-open";
		FILE *f = fopen(script.c_str(), "w");
		ASSERT_NE(f, nullptr);
		// The script writes the argument count, then each argument on its own line. It writes to a
		// temporary name and renames it, so a reader that finds the log finds it complete.
		fprintf(f, "#!/bin/sh\nprintf '%%s\\n' \"$#\" \"$@\" > \"%s.tmp\"\nmv \"%s.tmp\" \"%s\"\n", log.c_str(),
			log.c_str(), log.c_str());
		fclose(f);
		ASSERT_EQ(chmod(script.c_str(), 0755), 0);
		const char *path = getenv("PATH");
		saved_path = path ? path : "";
		setenv("PATH", (folder + ":" + saved_path).c_str(), 1);
		qvf_timer = al_create_timer(1.0 / 60);
		ASSERT_NE(qvf_timer, nullptr);
	}
	void TearDown() override
	{
		// PATH must be restored before the rm command below, since a test may have left it
		// pointing at a folder with no programs.
		setenv("PATH", saved_path.c_str(), 1);
		al_destroy_timer(qvf_timer);
		qvf_timer = NULL;
		std::string command = "rm -rf '" + folder + "'";
		ASSERT_EQ(system(command.c_str()), 0);
	}
	// The handler runs on its own; wait (bounded) for its record.
	std::string arguments()
	{
		// At most 1000 tries with 10 ms between them, so about ten seconds before giving up.
		for(int i = 0; i < 1000; i++)
		{
			FILE *f = fopen(log.c_str(), "r");
			if(f)
			{
				std::string text;
				int c;
				while((c = fgetc(f)) != EOF)
					text += (char)c;
				fclose(f);
				return text;
			}
			usleep(10000);
		}
		return "<no record>";
	}
};

TEST_F(OpenUrl, HandsTheAddressOverAsOneArgument)
{
	// A shell would split this text at the blanks and the semicolon and expand the rest. A count
	// of 1 and the unchanged text show that it arrived whole.
	const char *url = "http://example.com/a b;touch /tmp/never $(id) 'q'";
	al_start_timer(qvf_timer);
	EXPECT_TRUE(qvf_open_url(url));
	EXPECT_TRUE(al_get_timer_started(qvf_timer));
	EXPECT_EQ(arguments(), std::string("1\n") + url + "\n");
}

TEST_F(OpenUrl, AStoppedTimerStaysStopped)
{
	EXPECT_TRUE(qvf_open_url("http://example.com/"));
	// SetUp creates the timer without starting it, so opening an address must not start it as a
	// side effect.
	EXPECT_FALSE(al_get_timer_started(qvf_timer));
	EXPECT_EQ(arguments(), "1\nhttp://example.com/\n");
}

TEST_F(OpenUrl, Refusals)
{
	EXPECT_FALSE(qvf_open_url(NULL));
	EXPECT_FALSE(qvf_open_url(""));
	// A leading dash would reach the handler as an option, not as an address.
	EXPECT_FALSE(qvf_open_url("--help"));
	// This folder is never created, so no handler can be found. The call must then report failure
	// and still leave the running timer running.
	setenv("PATH", (folder + "/empty").c_str(), 1);
	al_start_timer(qvf_timer);
	EXPECT_FALSE(qvf_open_url("http://example.com/"));
	EXPECT_TRUE(al_get_timer_started(qvf_timer));
	EXPECT_EQ(access(log.c_str(), F_OK), -1);
}

TEST(DebugLog, OpensTruncatesAndDiscardsMessages)
{
	const std::string folder = make_temp_dir();
	ASSERT_FALSE(folder.empty());
	std::string name = folder + "/debug.txt";
	FILE *f = fopen(name.c_str(), "w");
	ASSERT_NE(f, nullptr);
	fputs("old contents", f);
	fclose(f);

	EXPECT_TRUE(qvf_open_debug_log(name.c_str()));
	qvf_debug_message("value %d %s\n", 42, "text");
	EXPECT_TRUE(qvf_open_debug_log(name.c_str())); // again: the first one is closed
	qvf_close_debug_log();
	// Closing with no log open does nothing.
	qvf_close_debug_log();
	EXPECT_EQ(qvf_debug_file, nullptr);
	struct stat st;
	ASSERT_EQ(stat(name.c_str(), &st), 0);
	// Size 0 proves two things: opening dropped the old contents, and the message sent in between
	// was not written.
	EXPECT_EQ(st.st_size, 0);
	EXPECT_FALSE(qvf_open_debug_log((folder + "/missing/debug.txt").c_str()));
	EXPECT_FALSE(qvf_open_debug_log(NULL));
	unlink(name.c_str());
	rmdir(folder.c_str());
}

} // namespace
