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
