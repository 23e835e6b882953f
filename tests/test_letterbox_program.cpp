// The built program in a window of another shape than the 640 by 480 screen,
// which it letterboxes, drawn by Mesa's llvmpipe renderer (the usual software
// renderer of a desktop without a graphics driver): the title's backdrop is
// one colour. The renderer clears a clipped area in 64-pixel tiles through two
// paths, and a backdrop colour between two 8-bit levels came out a level
// darker in the tiles with nothing else drawn, so every drifting word showed a
// faint box of tiles around it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <map>
#include <string>
#include <vector>

#include "support/e2e_xdotool.h"
#include "support/files.h"
#include "support/program.h"
#include "support/program_test.h"
#include "support/x11_window.h"

static const char *const PROGRAM = PROGRAM_TEST_BINARY;

class LetterboxProgram : public ProgramTest
{
  protected:
	void SetUp() override
	{
		ProgramTest::SetUp();
		if(IsSkipped() || HasFatalFailure())
			return;
		// A resizable window, past the first run's set-up.
		ASSERT_EQ(system(("mkdir -p '" + config_folder() + "'").c_str()), 0);
		ASSERT_TRUE(spit(config_file(), "Video Mode=3\nFirst Run=0\n"));
	}
};

// Pixels of the view (window x `left` to `right`) inside a patch of at least 9
// by 9 pixels one level off the commonest colour in all three channels the
// same way: a tile of another shade. Glyph edges, which are thin, make none.
// The commonest colour goes into `backdrop`.
static int pixels_in_patches_off_the_backdrop(
	const std::vector<unsigned int> &pixels, int width, int height, int left, int right, unsigned int *backdrop)
{
	std::map<unsigned int, int> colours;
	for(int y = 0; y < height; y++)
		for(int x = left; x < right; x++)
			colours[pixels[(size_t)y * width + x]]++;
	*backdrop = 0;
	for(const auto &c : colours)
		if(c.second > colours[*backdrop])
			*backdrop = c.first;
	// Sums of the off-by-one mask over every rectangle from the top-left corner.
	std::vector<int> sum((size_t)(width + 1) * (height + 1), 0);
	for(int y = 0; y < height; y++)
		for(int x = 0; x < width; x++)
		{
			unsigned int c = pixels[(size_t)y * width + x];
			int dr = (int)(c >> 16 & 255) - (int)(*backdrop >> 16 & 255);
			int dg = (int)(c >> 8 & 255) - (int)(*backdrop >> 8 & 255);
			int db = (int)(c & 255) - (int)(*backdrop & 255);
			int off = x >= left && x < right && dr == dg && dg == db && (dr == 1 || dr == -1);
			sum[(size_t)(y + 1) * (width + 1) + x + 1] = off + sum[(size_t)y * (width + 1) + x + 1]
				+ sum[(size_t)(y + 1) * (width + 1) + x] - sum[(size_t)y * (width + 1) + x];
		}
	const int r = 4;
	int inside = 0;
	for(int y = r; y < height - r; y++)
		for(int x = left + r; x < right - r; x++)
		{
			auto at = [&](int yy, int xx) { return sum[(size_t)yy * (width + 1) + xx]; };
			int n = at(y + r + 1, x + r + 1) - at(y - r, x + r + 1) - at(y + r + 1, x - r) + at(y - r, x - r);
			inside += n == (2 * r + 1) * (2 * r + 1);
		}
	return inside;
}

TEST_F(LetterboxProgram, TheTitleBackdropIsOneColour)
{
	setenv("GALLIUM_DRIVER", "llvmpipe", 1);
	pid = start_program(PROGRAM, home, true, home + "/stdout.txt");
	ASSERT_GT(pid, 0);
	unsigned long window = x11_find_window(pid, 30.0);
	ASSERT_NE(window, 0u) << "no window appeared";
	// 1200 by 800: the screen scaled by 5/3 into 1067 by 800, bars left and right.
	ASSERT_EQ(e2e_run({ "xdotool", "windowsize", std::to_string(window), "1200", "800" }), 0);
	bool kept = x11_keep_window_contents(window);
	e2e_sleep(4.0); // the fade from black is over
	const int left = (1200 - 1067) / 2 + 4, right = 1200 - (1200 - 1067) / 2 - 4;
	for(int shot = 0; shot < 3; shot++)
	{
		int width = 0, height = 0;
		std::vector<unsigned int> pixels;
		ASSERT_TRUE(x11_window_pixels(window, &width, &height, &pixels));
		ASSERT_EQ(width, 1200) << "the window was not resized";
		unsigned int backdrop;
		int off = pixels_in_patches_off_the_backdrop(pixels, width, height, left, right, &backdrop);
		EXPECT_EQ(off, 0) << "backdrop " << std::hex << backdrop << (kept ? "" : " (window contents not kept)");
		e2e_sleep(0.5);
	}
}
