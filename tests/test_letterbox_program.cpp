// The built program in a window of another shape than the 640 by 480 screen,
// which it letterboxes, drawn by Mesa's llvmpipe renderer (the usual software
// renderer of a desktop without a graphics driver): the title's backdrop is
// one colour. The renderer clears a clipped area in 64-pixel tiles through two
// paths, and a backdrop colour between two 8-bit levels came out a level
// darker in the tiles with nothing else drawn, so every drifting word showed a
// faint box of tiles around it. The title is judged once its fade from black
// is over: in the first frames of the fade the renderer shows the same one
// level between tiles, which no eye sees, and a busy machine reaches them late.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <map>
#include <string>
#include <vector>

#include "support/e2e_xdotool.h"
#include "support/files.h"
#include "support/program.h"
#include "support/program_test.h"
#include "support/x11_window.h"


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

// The commonest colour of the view (window x `left` to `right`).
static unsigned int commonest_colour(
	const std::vector<unsigned int> &pixels, int width, int height, int left, int right)
{
	std::map<unsigned int, int> colours;
	for(int y = 0; y < height; y++)
		for(int x = left; x < right && x < width; x++)
			colours[pixels[(size_t)y * width + x]]++;
	unsigned int commonest = 0;
	for(const auto &c : colours)
		if(c.second > colours[commonest])
			commonest = c.first;
	return commonest;
}

static double seconds(void)
{
	struct timespec t;
	clock_gettime(CLOCK_MONOTONIC, &t);
	return t.tv_sec + t.tv_nsec / 1e9;
}

// Pixels of the view (window x `left` to `right`) inside a patch of at least 9
// by 9 pixels one level off the commonest colour in all three channels the
// same way: a tile of another shade. Glyph edges, which are thin, make none.
// The commonest colour goes into `backdrop`.
static int pixels_in_patches_off_the_backdrop(
	const std::vector<unsigned int> &pixels, int width, int height, int left, int right, unsigned int *backdrop)
{
	*backdrop = commonest_colour(pixels, width, height, left, right);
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
	ASSERT_TRUE(start());
	ASSERT_NE(window(), 0u) << "no window appeared";
	// 1200 by 800: the screen scaled by 5/3 into 1067 by 800, bars left and right.
	const int left = (1200 - 1067) / 2 + 4, right = 1200 - (1200 - 1067) / 2 - 4;
	// The title is drawn at the new size and its fade from black is over: the
	// view's commonest colour is the backdrop's brightness (within a few
	// levels) and the same in pictures half a second and a second before. A
	// picture taken while the title still fades, or of a frame only partly
	// drawn, is not one colour. Should the program replace its window, the
	// new one is followed and sized again.
	std::vector<std::pair<double, unsigned int>> seen;
	unsigned int settled = 0;
	unsigned long sized = 0;
	bool kept = false;
	double end = seconds() + 180.0;
	while(!settled)
	{
		int width = 0, height = 0;
		std::vector<unsigned int> pixels;
		double now = seconds();
		if(window() && win != sized)
		{
			ASSERT_EQ(e2e_run({ "xdotool", "windowsize", std::to_string(win), "1200", "800" }), 0);
			kept = x11_keep_window_contents(win);
			sized = win;
			seen.clear();
		}
		if(win && x11_window_pixels(win, &width, &height, &pixels) && width == 1200)
		{
			unsigned int colour = commonest_colour(pixels, width, height, left, right);
			int level = (colour >> 16 & 255) + (colour >> 8 & 255) + (colour & 255);
			int same = 0;
			for(const auto &s : seen)
				same += s.second == colour && now - s.first >= 0.5;
			if(level >= 150 && same >= 2 && seen.front().first <= now - 1.0 && seen.front().second == colour)
				settled = colour;
			seen.push_back({ now, colour });
			while(seen.size() > 2 && seen[1].first <= now - 1.0)
				seen.erase(seen.begin());
		}
		ASSERT_TRUE(running()) << "the program ended (status " << exit_status << ")";
		ASSERT_LT(now, end) << "the title did not settle at the new size; the window " << win << " is " << width << "x"
							<< height << (seen.empty() ? "" : ", its view's commonest colour ") << std::hex
							<< (seen.empty() ? 0 : seen.back().second);
		e2e_sleep(0.1);
	}
	for(int shot = 0; shot < 3; shot++)
	{
		int width = 0, height = 0;
		std::vector<unsigned int> pixels;
		ASSERT_TRUE(x11_window_pixels(win, &width, &height, &pixels));
		ASSERT_EQ(width, 1200) << "the window was not resized";
		unsigned int backdrop;
		int off = pixels_in_patches_off_the_backdrop(pixels, width, height, left, right, &backdrop);
		EXPECT_EQ(off, 0) << "backdrop " << std::hex << backdrop << " (settled at " << settled << ")"
						  << (kept ? "" : " (window contents not kept)");
		e2e_sleep(0.5);
	}
}
