// The resource manager: display-dependent objects (bitmaps, fonts) loaded into
// caller-owned pointers, unloaded and reloaded in place after a display loss.
//
// The owner variable must stay at its address for as long as its object is
// managed: destroy the object with qvf_destroy_resource before the owner's memory
// is freed or moved, or a later reload would write into it. Loading or cloning
// into an owner that already holds a managed object destroys that object and
// drops its record first. Every failure (no loader for the kind, a file name of
// 256 characters or more, an object the manager does not hold) returns NULL.
#ifndef QVF_RESOURCE_H
#define QVF_RESOURCE_H

#include <allegro5/allegro.h>

#define QVF_RESOURCE_TYPE_BITMAP            0
#define QVF_RESOURCE_TYPE_FONT              1
#define QVF_RESOURCE_TYPE_BITMAP_FONT       2
#define QVF_RESOURCE_TYPE_QVF_FONT_GENERATE 3
#define QVF_RESOURCE_TYPE_QVF_FONT_LOAD     4
#define QVF_MAX_RESOURCE_HANDLERS           16
#define QVF_MAX_RESOURCES                   1024

typedef struct QVF_RESOURCE_HANDLER
{
	void *(*load)(ALLEGRO_FILE *file, const char *file_name, int option, int flags, int offset);
	void (*destroy)(void *object);
} QVF_RESOURCE_HANDLER;

typedef struct QVF_RESOURCE
{
	int kind;
	char file_name[256];
	int offset;
	int option;
	int flags;
	const ALLEGRO_FILE_INTERFACE *file_interface;
	void **owner;
} QVF_RESOURCE;

extern QVF_RESOURCE_HANDLER qvf_resource_handler[QVF_MAX_RESOURCE_HANDLERS];
extern QVF_RESOURCE *qvf_resource[QVF_MAX_RESOURCES];
extern int qvf_resources;

// Called with the owner of a record that is dropped, which its caller may free
// right after, so that whatever else keeps that owner for a later reload lets
// go of it. The atlases set it when the first one is made; NULL calls nothing.
extern void (*qvf_resource_owner_dropped)(void **owner);

void *qvf_load_resource(void **owner, int kind, const char *file_name, int option, int flags, int offset);
void *qvf_load_resource_f(void **owner, int kind, ALLEGRO_FILE *file, const char *file_name, int option, int flags);
bool qvf_destroy_resource(void *object);
void qvf_unload_resources(void);
void qvf_reload_resources(void);
void *qvf_clone_resource(void **owner, void *object);
// Offered to programs built on qvf; the game itself calls none of these.
void qvf_register_resource_handler(int kind,
	void *(*load)(ALLEGRO_FILE *file, const char *file_name, int option, int flags, int offset),
	void (*destroy)(void *object));
void qvf_show_resources(void);

#endif
