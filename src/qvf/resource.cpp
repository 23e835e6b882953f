// Minimal stand-in for the resource manager.
#include "qvf/resource.h"

QVF_RESOURCE_HANDLER qvf_resource_handler[QVF_MAX_RESOURCE_HANDLERS];
QVF_RESOURCE *qvf_resource[QVF_MAX_RESOURCES];
int qvf_resources = 0;

void qvf_unload_resources(void)
{
}

void qvf_reload_resources(void)
{
}

void *qvf_load_resource(void **owner, int kind, const char *file_name, int option, int flags, int offset)
{
	(void)kind; (void)file_name; (void)option; (void)flags; (void)offset;
	return *owner;
}

void *qvf_load_resource_f(void **owner, int kind, ALLEGRO_FILE *file, const char *file_name, int option, int flags)
{
	(void)kind; (void)file; (void)file_name; (void)option; (void)flags;
	return *owner;
}

bool qvf_destroy_resource(void *object)
{
	(void)object;
	return false;
}

void *qvf_clone_resource(void **owner, void *object)
{
	(void)object;
	return *owner;
}
