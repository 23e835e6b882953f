// Program entry.
#include "skimtile.h"
#include "qvf/qvf.h"

// Runs the game loop between setup and shutdown; failed setup returns -1.
int main(int argc, char **argv)
{
	if(!sk_initialize(argc, argv))
		return -1;
	qvf_run();
	sk_exit();
	qvf_finish();
	return 0;
}
