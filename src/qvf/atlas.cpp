// Minimal stand-in for the texture atlases.
#include "qvf/atlas.h"

void qvf_unload_atlases(void)
{
}

bool qvf_rebuild_atlases(void)
{
	return true;
}
