// The resource manager: every display-dependent object is loaded into a pointer
// variable its caller owns, and remembered with how it was loaded, so that it can
// be destroyed and loaded again into the same variable after a display loss.
#include "qvf/resource.h"
#include "qvf/file.h"
#include "qvf/font.h"
#include "qvf/safe_file.h"
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_ttf.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Preset loaders. Each one loads with ALLEGRO_NO_PRESERVE_TEXTURE added to the
// caller's new-bitmap flags: the reload here replaces the platform's own
// preservation of video memory.

static int begin_preset_load(void)
{
	int saved = al_get_new_bitmap_flags();
	al_set_new_bitmap_flags(saved | ALLEGRO_NO_PRESERVE_TEXTURE);
	return saved;
}

static void end_preset_load(int saved)
{
	al_set_new_bitmap_flags(saved);
}

static ALLEGRO_FILE *open_at(const char *file_name, int offset)
{
	ALLEGRO_FILE *file = al_fopen(file_name, "rb");
	if(!file)
	{
		return NULL;
	}
	if(!al_fseek(file, offset, ALLEGRO_SEEK_SET))
	{
		al_fclose(file);
		return NULL;
	}
	return file;
}

// Option non-zero: a plain PNG at the file position; 0: a length-prefixed PNG.
static ALLEGRO_BITMAP *read_bitmap(ALLEGRO_FILE *file, int option)
{
	if(option)
	{
		return qvf_load_picture_f(file, ".png");
	}
	return qvf_load_bitmap_f(file);
}

static void *load_bitmap(ALLEGRO_FILE *file, const char *file_name, int option, int flags, int offset)
{
	(void)flags;
	int saved = begin_preset_load();
	ALLEGRO_BITMAP *bitmap = NULL;
	if(file)
	{
		bitmap = read_bitmap(file, option);
	}
	else if(offset)
	{
		ALLEGRO_FILE *opened = open_at(file_name, offset);
		if(opened)
		{
			bitmap = read_bitmap(opened, option);
			al_fclose(opened);
		}
	}
	else
	{
		bitmap = qvf_load_picture(file_name);
	}
	end_preset_load(saved);
	return bitmap;
}

static void destroy_bitmap(void *object)
{
	al_destroy_bitmap((ALLEGRO_BITMAP *)object);
}

// A TrueType file cut short may still open, its tables of contents coming
// first, while the glyph outlines are gone: every letter would draw as nothing.
// Such a font counts as not loaded. The printable ASCII letters are looked at
// (the glyphs any text draws first, so their caching costs start-up little);
// the space has an advance and no picture.
static bool draws_its_letters(ALLEGRO_FONT *font)
{
	if(al_get_glyph_advance(font, ' ', ALLEGRO_NO_KERNING) <= 0)
	{
		return false;
	}
	for(int c = '!'; c <= '~'; c++)
	{
		int x, y, w, h;
		if(!al_get_glyph_dimensions(font, c, &x, &y, &w, &h) || w <= 0 || h <= 0
			|| al_get_glyph_advance(font, c, ALLEGRO_NO_KERNING) <= 0)
		{
			return false;
		}
	}
	return true;
}

// TrueType at size `option`. Loaded from an offset, the font keeps the opened
// file (glyphs are read from it later) and closes it when destroyed; on a failed
// load the TTF add-on has already closed it.
static void *load_ttf_font(ALLEGRO_FILE *file, const char *file_name, int option, int flags, int offset)
{
	if(file)
	{
		return NULL;
	}
	int saved = begin_preset_load();
	ALLEGRO_FONT *font = NULL;
	if(offset)
	{
		ALLEGRO_FILE *opened = open_at(file_name, offset);
		if(opened)
		{
			font = al_load_ttf_font_f(opened, file_name, option, flags);
		}
	}
	else
	{
		font = al_load_ttf_font(file_name, option, flags);
	}
	if(font && !draws_its_letters(font))
	{
		al_destroy_font(font);
		font = NULL;
	}
	end_preset_load(saved);
	return font;
}

// The platform's bitmap-font loader decodes its picture straight onto the
// display; it is only handed a picture that has decoded whole in memory.
static void *load_bitmap_font(ALLEGRO_FILE *file, const char *file_name, int option, int flags, int offset)
{
	(void)file;
	(void)offset;
	int saved = begin_preset_load();
	ALLEGRO_FONT *font;
	if(option)
	{
		font = qvf_load_bitmap_font(file_name);
	}
	else if(qvf_picture_decodes(file_name))
	{
		font = al_load_bitmap_font_flags(file_name, flags);
	}
	else
	{
		font = NULL;
	}
	end_preset_load(saved);
	return font;
}

static void destroy_font(void *object)
{
	al_destroy_font((ALLEGRO_FONT *)object);
}

static void *generate_qvf_font(ALLEGRO_FILE *file, const char *file_name, int option, int flags, int offset)
{
	if(file || offset)
	{
		return NULL;
	}
	int saved = begin_preset_load();
	QVF_FONT *font = qvf_generate_font(file_name, option, flags);
	end_preset_load(saved);
	return font;
}

static void *load_qvf_font(ALLEGRO_FILE *file, const char *file_name, int option, int flags, int offset)
{
	(void)option;
	(void)flags;
	if(file || offset)
	{
		return NULL;
	}
	int saved = begin_preset_load();
	QVF_FONT *font = qvf_load_font(file_name);
	end_preset_load(saved);
	return font;
}

static void destroy_qvf_font(void *object)
{
	qvf_destroy_font((QVF_FONT *)object);
}

QVF_RESOURCE_HANDLER qvf_resource_handler[QVF_MAX_RESOURCE_HANDLERS] = {
	{ load_bitmap, destroy_bitmap },
	{ load_ttf_font, destroy_font },
	{ load_bitmap_font, destroy_font },
	{ generate_qvf_font, destroy_qvf_font },
	{ load_qvf_font, destroy_qvf_font },
};
void (*qvf_resource_owner_dropped)(void **owner) = NULL;
QVF_RESOURCE *qvf_resource[QVF_MAX_RESOURCES];
int qvf_resources = 0;

// Records.

static bool qvf_add_resource(int kind, void **owner, const char *file_name, int option, int flags, int offset,
	const ALLEGRO_FILE_INTERFACE *file_interface)
{
	if(qvf_resources >= QVF_MAX_RESOURCES)
	{
		return false;
	}
	QVF_RESOURCE *record = (QVF_RESOURCE *)malloc(sizeof(QVF_RESOURCE));
	if(!record)
	{
		return false;
	}
	record->kind = kind;
	strcpy(record->file_name, file_name);
	record->offset = offset;
	record->option = option;
	record->flags = flags;
	record->file_interface = file_interface;
	record->owner = owner;
	qvf_resource[qvf_resources++] = record;
	return true;
}

static void qvf_remove_resource(int index)
{
	free(qvf_resource[index]);
	for(int i = index; i < qvf_resources - 1; i++)
	{
		qvf_resource[i] = qvf_resource[i + 1];
	}
	qvf_resources--;
	qvf_resource[qvf_resources] = NULL;
}

static int find_object(const void *object)
{
	if(!object)
	{
		return -1;
	}
	for(int i = 0; i < qvf_resources; i++)
	{
		if(*qvf_resource[i]->owner == object)
		{
			return i;
		}
	}
	return -1;
}

// Destroys what the record's owner holds and empties the owner.
static void unload_record(QVF_RESOURCE *record)
{
	void (*destroy)(void *) = qvf_resource_handler[record->kind].destroy;
	if(*record->owner && destroy)
	{
		destroy(*record->owner);
		*record->owner = NULL;
	}
}

static int qvf_unload_resource(void *object)
{
	int index = find_object(object);
	if(index >= 0)
	{
		unload_record(qvf_resource[index]);
	}
	return index;
}

// Empties the owner of an unloaded record and drops the record.
static void forget_record(int index)
{
	void **owner = qvf_resource[index]->owner;
	*owner = NULL;
	if(qvf_resource_owner_dropped)
	{
		qvf_resource_owner_dropped(owner);
	}
	qvf_remove_resource(index);
}

static void drop_record(int index)
{
	unload_record(qvf_resource[index]);
	forget_record(index);
}

// Loading into an owner that already has a record replaces that object: the old
// one is destroyed and its record dropped, so it neither leaks nor comes back at
// the next reload.
static void release_owner(void **owner)
{
	for(int i = qvf_resources - 1; i >= 0; i--)
	{
		if(qvf_resource[i]->owner == owner)
		{
			drop_record(i);
		}
	}
}

static bool kind_has_loader(int kind)
{
	return kind >= 0 && kind < QVF_MAX_RESOURCE_HANDLERS && qvf_resource_handler[kind].load;
}

// Requests that cannot be recorded are refused before anything changes.
static bool request_is_valid(void **owner, int kind, const char *file_name)
{
	return owner && kind_has_loader(kind) && file_name && strlen(file_name) < sizeof(((QVF_RESOURCE *)0)->file_name);
}

static void *load_into_owner(
	void **owner, int kind, ALLEGRO_FILE *file, const char *file_name, int option, int flags, int offset)
{
	if(!request_is_valid(owner, kind, file_name))
	{
		return NULL;
	}
	release_owner(owner);
	*owner = qvf_resource_handler[kind].load(file, file_name, option, flags, offset);
	if(!*owner)
	{
		return NULL;
	}
	qvf_add_resource(kind, owner, file_name, option, flags, offset, al_get_new_file_interface());
	return *owner;
}

void *qvf_load_resource(void **owner, int kind, const char *file_name, int option, int flags, int offset)
{
	return load_into_owner(owner, kind, NULL, file_name, option, flags, offset);
}

void *qvf_load_resource_f(void **owner, int kind, ALLEGRO_FILE *file, const char *file_name, int option, int flags)
{
	if(!file)
	{
		return NULL;
	}
	int64_t position = al_ftell(file);
	if(position < 0 || position > INT32_MAX)
	{
		return NULL;
	}
	return load_into_owner(owner, kind, file, file_name, option, flags, (int)position);
}

bool qvf_destroy_resource(void *object)
{
	int index = qvf_unload_resource(object);
	if(index < 0)
	{
		return false;
	}
	forget_record(index);
	return true;
}

void qvf_unload_resources(void)
{
	for(int i = 0; i < qvf_resources; i++)
	{
		unload_record(qvf_resource[i]);
	}
}

static void use_file_interface(const ALLEGRO_FILE_INTERFACE *file_interface)
{
	if(file_interface)
	{
		al_set_new_file_interface(file_interface);
	}
	else
	{
		al_set_standard_file_interface();
	}
}

static void *load_record(const QVF_RESOURCE *record)
{
	return qvf_resource_handler[record->kind].load(
		NULL, record->file_name, record->option, record->flags, record->offset);
}

void qvf_reload_resources(void)
{
	const ALLEGRO_FILE_INTERFACE *saved = al_get_new_file_interface();
	for(int i = 0; i < qvf_resources; i++)
	{
		QVF_RESOURCE *record = qvf_resource[i];
		if(!kind_has_loader(record->kind))
		{
			continue;
		}
		// An object still held (no unload came first) is replaced, not leaked.
		unload_record(record);
		use_file_interface(record->file_interface);
		*record->owner = load_record(record);
	}
	al_set_new_file_interface(saved);
}

void *qvf_clone_resource(void **owner, void *object)
{
	int index = find_object(object);
	if(!owner || index < 0 || !kind_has_loader(qvf_resource[index]->kind))
	{
		return NULL;
	}
	// A copy of the record: the new owner may be the very one that held it.
	QVF_RESOURCE source = *qvf_resource[index];
	const ALLEGRO_FILE_INTERFACE *saved = al_get_new_file_interface();
	release_owner(owner);
	use_file_interface(source.file_interface);
	*owner = load_record(&source);
	if(*owner)
	{
		qvf_add_resource(
			source.kind, owner, source.file_name, source.option, source.flags, source.offset, source.file_interface);
	}
	al_set_new_file_interface(saved);
	return *owner;
}

void qvf_register_resource_handler(int kind,
	void *(*load)(ALLEGRO_FILE *file, const char *file_name, int option, int flags, int offset),
	void (*destroy)(void *object))
{
	if(kind < 0 || kind >= QVF_MAX_RESOURCE_HANDLERS)
	{
		return;
	}
	qvf_resource_handler[kind].load = load;
	qvf_resource_handler[kind].destroy = destroy;
}

// The listing goes to the framework's debug messages, which are discarded.
static void show_line(const char *format, ...)
{
	char line[512];
	va_list args;
	va_start(args, format);
	vsnprintf(line, sizeof(line), format, args);
	va_end(args);
}

void qvf_show_resources(void)
{
	show_line("Total resources: %d\n", qvf_resources);
	for(int i = 0; i < qvf_resources; i++)
	{
		show_line("Resource %d: %s\n", i, qvf_resource[i]->file_name);
	}
}
