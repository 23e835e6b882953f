// Reading back what a test drew to the display's backbuffer: the backbuffer
// is locked once per frame, its pixels probed and counted over rectangles,
// and it can be saved as a picture for a person to look at.
#ifndef TESTS_SUPPORT_BACKBUFFER_H
#define TESTS_SUPPORT_BACKBUFFER_H

struct Pixel
{
	int r, g, b;
};

// Locks the backbuffer for reading; false when it cannot be locked.
bool lock_backbuffer(void);
// Unlocks it when it is locked (nothing without a display).
void unlock_backbuffer(void);
// One pixel of the locked backbuffer.
Pixel probe(int x, int y);
// Saves the backbuffer under the build folder as `name` (a test failure when
// it cannot be saved), locked again afterwards.
void save_backbuffer(const char *name);

// Pixels in a rectangle that pass a test.
template <typename Test>
int count(int x1, int y1, int x2, int y2, Test test)
{
	int n = 0;
	for(int y = y1; y < y2; y++)
		for(int x = x1; x < x2; x++)
			n += test(probe(x, y)) ? 1 : 0;
	return n;
}

#endif
