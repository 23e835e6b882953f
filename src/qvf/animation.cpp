// Animations: loading, saving, editing, tick lookup and projected drawing.
#include "qvf/animation.h"
#include "qvf/atlas.h"
#include "qvf/file.h"
#include "qvf/file_utils.h"
#include "qvf/resource.h"
#include "qvf/view.h"
#include "qvf/bitmap.h"
#include "qvf/draw.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Keeps animations as a list of bitmaps, a list of frames that name bitmaps by index, and a tick
// list giving the frame for each tick. Adding or deleting a frame rebuilds the tick list, and
// lookup and drawing rely on it, so code that changes a frame's ticks directly must call
// qvf_animation_build_frame_list. A file holds the header with its version, the bitmaps, the
// frames and the flags, in that order. An animation owns its frames, and also its bitmaps unless
// QVF_ANIMATION_FLAG_EXTERNAL_BITMAPS is set.
static const char qva_magic[11] = { 'O', 'C', 'D', 'A', 'S', 0, 0, 0, 0, 0, 0 };

// Exact little-endian reads and writes: a short read or write reports failure.
static bool read_i16(ALLEGRO_FILE *file, int *value)
{
	// Joining the bytes by shifts makes the result independent of the machine's byte order, and
	// the cast through int16_t restores the sign: the bytes FE FF give 65534 and then -2.
	unsigned char b[2];
	if(al_fread(file, b, 2) != 2)
		return false;
	*value = (int16_t)(uint16_t)(b[0] | (b[1] << 8));
	return true;
}

static bool read_i32(ALLEGRO_FILE *file, int *value)
{
	// Each byte is widened to uint32_t before its shift, since shifting a plain int by 24 could
	// run into the sign bit.
	unsigned char b[4];
	if(al_fread(file, b, 4) != 4)
		return false;
	*value = (int32_t)((uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24));
	return true;
}

static bool write_i16(ALLEGRO_FILE *file, int value)
{
	// Only the low 16 bits are stored, low byte first: 300 becomes 2C 01. A value outside -32768
	// to 32767 would not read back the same.
	unsigned char b[2] = { (unsigned char)value, (unsigned char)(value >> 8) };
	return al_fwrite(file, b, 2) == 2;
}

static bool write_i32(ALLEGRO_FILE *file, int value)
{
	// The shifts are done on the unsigned value, so a negative number is split by its bit pattern:
	// -2 becomes FE FF FF FF.
	uint32_t v = (uint32_t)value;
	unsigned char b[4] = { (unsigned char)v, (unsigned char)(v >> 8), (unsigned char)(v >> 16),
		(unsigned char)(v >> 24) };
	return al_fwrite(file, b, 4) == 4;
}

static void destroy_bitmap(ALLEGRO_BITMAP *bitmap)
{
	// A bitmap may or may not belong to the resource list. If qvf_destroy_resource does not take
	// it, it is destroyed directly. NULL is ignored, which lets half-filled lists be cleaned up.
	if(bitmap && !qvf_destroy_resource(bitmap))
		al_destroy_bitmap(bitmap);
}

// The number of tick-list entries the frames need (positive ticks only).
static long needed_ticks(const QVF_ANIMATION *animation)
{
	// Negative ticks are skipped, not added, so they cannot hide an excess elsewhere: ticks of 3,
	// 0, -1 and 2 need 5 entries. This matches qvf_animation_build_frame_list, which adds no entry
	// for such frames.
	long total = 0;
	for(int i = 0; i < animation->frame_count; i++)
	{
		if(animation->frame[i]->ticks > 0)
			total += animation->frame[i]->ticks;
	}
	return total;
}

QVF_ANIMATION *qvf_create_animation(void)
{
	// Zeroed memory means no frames, no bitmaps and no flags, so qvf_destroy_animation can be
	// called at any point while the animation is being filled.
	QVF_ANIMATION *animation = (QVF_ANIMATION *)calloc(1, sizeof(QVF_ANIMATION));
	if(!animation)
		return NULL;
	animation->bitmaps = (QVF_ANIMATION_BITMAPS *)calloc(1, sizeof(QVF_ANIMATION_BITMAPS));
	if(!animation->bitmaps)
	{
		free(animation);
		return NULL;
	}
	return animation;
}

void qvf_destroy_animation(QVF_ANIMATION *animation)
{
	if(!animation)
		return;
	for(int i = 0; i < animation->frame_count; i++)
		free(animation->frame[i]);
	// Only the owner releases the bitmaps and their list. A clone that shares them leaves both
	// alone, so it must not be used after the owner is destroyed.
	if(!(animation->flags & QVF_ANIMATION_FLAG_EXTERNAL_BITMAPS) && animation->bitmaps)
	{
		for(int i = 0; i < animation->bitmaps->count; i++)
			destroy_bitmap(animation->bitmaps->bitmap[i]);
		free(animation->bitmaps);
	}
	free(animation);
}

// Replaces a memory bitmap by a copy the display can hold; without a display
// (tools, tests) the memory bitmap is kept as it is.
static ALLEGRO_BITMAP *squeeze_memory_bitmap(ALLEGRO_BITMAP *bitmap)
{
	// Takes over the bitmap it is given: with a display the old one is destroyed even if no copy
	// could be made. The caller must store the result in its place and test it for NULL.
	if(!al_get_current_display())
		return bitmap;
	ALLEGRO_BITMAP *squeezed = qvf_squeeze_bitmap(bitmap, NULL, NULL);
	destroy_bitmap(bitmap);
	return squeezed;
}

static bool load_bitmaps_v0(QVF_ANIMATION *animation, ALLEGRO_FILE *file, const char *name, int count)
{
	for(int i = 0; i < count; i++)
	{
		ALLEGRO_BITMAP **slot = &animation->bitmaps->bitmap[i];
		*slot = (ALLEGRO_BITMAP *)qvf_load_resource_f((void **)slot, QVF_RESOURCE_TYPE_BITMAP, file, name, 1, 0);
		// The count moves on before the test, so a failed load leaves one NULL slot inside the
		// list, which destroy_bitmap skips.
		animation->bitmaps->count = i + 1;
		if(!*slot)
			return false;
	}
	return true;
}

static bool load_bitmaps_v1(QVF_ANIMATION *animation, ALLEGRO_FILE *file, const char *name, int count)
{
	for(int i = 0; i < count; i++)
	{
		ALLEGRO_BITMAP **slot = &animation->bitmaps->bitmap[i];
		// Remembered because a failed load may have read part of the bitmap; the second attempt
		// has to start from the same byte.
		int64_t position = al_ftell(file);
		*slot = (ALLEGRO_BITMAP *)qvf_load_resource_f((void **)slot, QVF_RESOURCE_TYPE_BITMAP, file, name, 0, 0);
		animation->bitmaps->count = i + 1;
		// A load that succeeded but ended up in memory is converted as well, so both ways lead to
		// the same kind of bitmap.
		if(*slot && (al_get_bitmap_flags(*slot) & ALLEGRO_MEMORY_BITMAP))
			*slot = squeeze_memory_bitmap(*slot);
		else if(!*slot && al_fseek(file, position, ALLEGRO_SEEK_SET))
		{
			// The memory flag is a setting for new bitmaps in general, so it is saved and put
			// back. Otherwise later bitmaps would be created in memory too.
			ALLEGRO_STATE state;
			al_store_state(&state, ALLEGRO_STATE_NEW_BITMAP_PARAMETERS);
			al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
			// This second attempt bypasses the resource list, which is one reason destroy_bitmap
			// must handle bitmaps that are not in it.
			ALLEGRO_BITMAP *memory = qvf_load_bitmap_f(file);
			al_restore_state(&state);
			if(memory)
				*slot = squeeze_memory_bitmap(memory);
		}
		if(!*slot)
			return false;
	}
	return true;
}

static bool load_frames(QVF_ANIMATION *animation, ALLEGRO_FILE *file)
{
	int count;
	// Checked against the size of the frame array before anything is stored. A count of zero is
	// accepted and gives an animation that shows nothing.
	if(!read_i16(file, &count) || count > QVF_ANIMATION_MAX_FRAMES)
		return false;
	for(int i = 0; i < count; i++)
	{
		QVF_ANIMATION_FRAME *frame = (QVF_ANIMATION_FRAME *)calloc(1, sizeof(QVF_ANIMATION_FRAME));
		if(!frame)
			return false;
		// The frame joins the animation before its fields are read, so that qvf_destroy_animation
		// frees it if any later read fails.
		animation->frame[animation->frame_count++] = frame;
		if(!read_i16(file, &frame->bitmap))
			return false;
		frame->x = qvf_fread_float(file);
		frame->y = qvf_fread_float(file);
		frame->z = qvf_fread_float(file);
		frame->width = qvf_fread_float(file);
		frame->height = qvf_fread_float(file);
		frame->angle = qvf_fread_float(file);
		// The float reads give no sign of failure of their own, so the state of the file is
		// checked once after the six of them.
		if(al_feof(file) || al_ferror(file))
			return false;
		if(!read_i32(file, &frame->ticks) || !read_i32(file, &frame->flags))
			return false;
		// The bitmaps are already loaded, so the index can be checked against the real list. This
		// is why the bitmaps come before the frames in the file.
		if(frame->bitmap < 0 || frame->bitmap >= animation->bitmaps->count)
			return false;
	}
	// Refused here because qvf_animation_build_frame_list would silently drop the ticks beyond the
	// end of the list.
	if(needed_ticks(animation) > QVF_ANIMATION_MAX_TICKS)
		return false;
	if(!read_i32(file, &animation->flags))
		return false;
	// A loaded animation always owns its bitmap list; sharing is set only by cloning.
	animation->flags &= ~QVF_ANIMATION_FLAG_EXTERNAL_BITMAPS;
	return true;
}

QVF_ANIMATION *qvf_load_animation_f(ALLEGRO_FILE *file, const char *name)
{
	unsigned char header[12];
	if(!file || al_fread(file, header, 12) != 12)
		return NULL;
	// The first eleven bytes must match exactly, and the twelfth is the version, of which 128 and
	// above are refused.
	if(memcmp(header, qva_magic, 11) != 0 || header[11] >= 128)
		return NULL;
	int version = header[11];
	QVF_ANIMATION *animation = qvf_create_animation();
	if(!animation)
		return NULL;
	if(version <= 1)
	{
		int count;
		bool ok = read_i16(file, &count) && count <= QVF_ANIMATION_MAX_BITMAPS;
		// Without bitmaps the frame list is still read, but any frame in it then fails the index
		// check in load_frames.
		if(ok && count > 0)
		{
			if(version == 0)
				ok = load_bitmaps_v0(animation, file, name, count);
			else
				ok = load_bitmaps_v1(animation, file, name, count);
		}
		if(!ok || !load_frames(animation, file))
		{
			// Releases whatever was loaded up to the failure: frames, bitmaps and the list itself.
			qvf_destroy_animation(animation);
			return NULL;
		}
	}
	// load_frames puts the frames in place directly, without qvf_animation_add_frame, so the tick
	// list is still empty at this point.
	qvf_animation_build_frame_list(animation);
	return animation;
}

QVF_ANIMATION *qvf_load_animation(const char *path)
{
	ALLEGRO_FILE *file = al_fopen(path, "rb");
	if(!file)
		return NULL;
	QVF_ANIMATION *animation = qvf_load_animation_f(file, path);
	// qvf_load_animation_f leaves the file open in both success and failure, so it is closed here
	// before the result is looked at.
	al_fclose(file);
	return animation;
}

static bool save_frame(ALLEGRO_FILE *file, const QVF_ANIMATION_FRAME *frame)
{
	// The order and widths must match load_frames field by field. The && chain writes from left to
	// right and stops at the first failure.
	return write_i16(file, frame->bitmap) && qvf_fwrite_float(file, frame->x) && qvf_fwrite_float(file, frame->y)
		&& qvf_fwrite_float(file, frame->z) && qvf_fwrite_float(file, frame->width)
		&& qvf_fwrite_float(file, frame->height) && qvf_fwrite_float(file, frame->angle)
		&& write_i32(file, frame->ticks) && write_i32(file, frame->flags);
}

// What the loader takes back: lists of the sizes it holds, frames that name
// bitmaps of the list, and no more ticks than the tick list holds.
bool qvf_animation_fits_file(const QVF_ANIMATION *animation)
{
	if(!animation || !animation->bitmaps)
		return false;
	int bitmaps = animation->bitmaps->count;
	if(bitmaps < 0 || bitmaps > QVF_ANIMATION_MAX_BITMAPS || animation->frame_count < 0
		|| animation->frame_count > QVF_ANIMATION_MAX_FRAMES)
		return false;
	for(int i = 0; i < animation->frame_count; i++)
	{
		const QVF_ANIMATION_FRAME *frame = animation->frame[i];
		// With an empty bitmap list any frame fails this test, so only an animation without frames
		// may have no bitmaps.
		if(!frame || frame->bitmap < 0 || frame->bitmap >= bitmaps)
			return false;
	}
	return needed_ticks(animation) <= QVF_ANIMATION_MAX_TICKS;
}

// An animation the loader would refuse is not written at all.
bool qvf_save_animation_f(QVF_ANIMATION *animation, ALLEGRO_FILE *file)
{
	if(!qvf_animation_fits_file(animation))
		return false;
	unsigned char header[12];
	memcpy(header, qva_magic, 11);
	// Files are always written as version 1, which the loader reads back through load_bitmaps_v1.
	header[11] = 1;
	if(al_fwrite(file, header, 12) != 12 || !write_i16(file, animation->bitmaps->count))
		return false;
	for(int i = 0; i < animation->bitmaps->count; i++)
	{
		if(!qvf_save_bitmap_f(file, animation->bitmaps->bitmap[i]))
		{
			printf("failed to save bitmap\n");
			return false;
		}
	}
	if(!write_i16(file, animation->frame_count))
		return false;
	for(int i = 0; i < animation->frame_count; i++)
	{
		if(!save_frame(file, animation->frame[i]))
			return false;
	}
	// The flags are written as they stand. If the animation shared its bitmaps, the file still
	// contains them, and the loader clears the sharing flag.
	return write_i32(file, animation->flags);
}

// Gives the save function the void pointer signature that qvf_save_file_atomically calls.
static bool write_animation(ALLEGRO_FILE *file, void *animation)
{
	return qvf_save_animation_f((QVF_ANIMATION *)animation, file);
}

// Through a temporary file: a refused animation or a save that fails part
// way leaves the file at `path` as it was.
bool qvf_save_animation(QVF_ANIMATION *animation, const char *path)
{
	// Checked before the file helper is called, so a refused animation does not even start a
	// temporary file.
	if(!qvf_animation_fits_file(animation))
		return false;
	return qvf_save_file_atomically(path, write_animation, animation);
}

QVF_ANIMATION *qvf_load_animation_from_bitmap(const char *path)
{
	QVF_ANIMATION *animation = qvf_create_animation();
	if(!animation)
		return NULL;
	ALLEGRO_BITMAP **slot = &animation->bitmaps->bitmap[0];
	*slot = (ALLEGRO_BITMAP *)qvf_load_resource((void **)slot, QVF_RESOURCE_TYPE_BITMAP, path, 0, 0, 0);
	if(!*slot)
	{
		qvf_destroy_animation(animation);
		return NULL;
	}
	// Set before the frame is added, so that the bitmap is released with the animation if adding
	// the frame fails.
	animation->bitmaps->count = 1;
	// One frame of the bitmap's own size with a single tick: the tick list has one entry, so every
	// tick shows it.
	if(!qvf_animation_add_frame(
		   animation, 0, 0.0f, 0.0f, 0.0f, al_get_bitmap_width(*slot), al_get_bitmap_height(*slot), 0.0f, 1, 0))
	{
		qvf_destroy_animation(animation);
		return NULL;
	}
	return animation;
}

static bool clone_bitmaps(QVF_ANIMATION *clone, QVF_ANIMATION *animation)
{
	for(int i = 0; i < animation->bitmaps->count; i++)
	{
		ALLEGRO_BITMAP **slot = &clone->bitmaps->bitmap[i];
		*slot = animation->bitmaps->bitmap[i]
			? (ALLEGRO_BITMAP *)qvf_clone_resource((void **)slot, animation->bitmaps->bitmap[i])
			: NULL;
		// An empty slot in the source fails the clone in the same way as a failed copy.
		if(!*slot)
		{
			printf("failed to clone bitmap\n");
			return false;
		}
		// Counted only after success, so a clone destroyed part way releases just the bitmaps it
		// has received.
		clone->bitmaps->count = i + 1;
	}
	return true;
}

QVF_ANIMATION *qvf_clone_animation(QVF_ANIMATION *animation)
{
	QVF_ANIMATION *clone = qvf_create_animation();
	if(!clone)
		return NULL;
	if(animation->flags & QVF_ANIMATION_FLAG_EXTERNAL_BITMAPS)
	{
		// The clone's own empty list is replaced by the shared one and must be freed first, or it
		// would be lost.
		free(clone->bitmaps);
		clone->bitmaps = animation->bitmaps;
		// Set at once, not with the other flags at the end, because a failure below destroys the
		// clone and would otherwise take the shared bitmaps with it.
		clone->flags = QVF_ANIMATION_FLAG_EXTERNAL_BITMAPS;
	}
	else if(!clone_bitmaps(clone, animation))
	{
		qvf_destroy_animation(clone);
		return NULL;
	}
	for(int i = 0; i < animation->frame_count; i++)
	{
		const QVF_ANIMATION_FRAME *f = animation->frame[i];
		// The frames are always copied, and their bitmap indices stay valid because the clone's
		// list has the same order.
		if(!qvf_animation_add_frame(
			   clone, f->bitmap, f->x, f->y, f->z, f->width, f->height, f->angle, f->ticks, f->flags))
		{
			qvf_destroy_animation(clone);
			return NULL;
		}
	}
	clone->flags = animation->flags;
	return clone;
}

// On success the bitmap belongs to the list and is destroyed with its owner. On false the caller
// still has it.
bool qvf_animation_add_bitmap(QVF_ANIMATION *animation, ALLEGRO_BITMAP *bitmap)
{
	if(animation->bitmaps->count >= QVF_ANIMATION_MAX_BITMAPS)
		return false;
	animation->bitmaps->bitmap[animation->bitmaps->count++] = bitmap;
	return true;
}

// The bitmaps after the deleted one move down by one while the frames keep their indices: after
// deleting bitmap 1, a frame naming 3 shows what used to be 4. The caller has to adjust the
// frames.
bool qvf_animation_delete_bitmap(QVF_ANIMATION *animation, int index)
{
	QVF_ANIMATION_BITMAPS *list = animation->bitmaps;
	if(index < 0 || index >= list->count)
		return false;
	destroy_bitmap(list->bitmap[index]);
	for(int i = index; i < list->count - 1; i++)
		list->bitmap[i] = list->bitmap[i + 1];
	list->count--;
	list->bitmap[list->count] = NULL;
	return true;
}

bool qvf_animation_add_frame(QVF_ANIMATION *animation, int bitmap, float x, float y, float z, float width, float height,
	float angle, int ticks, int flags)
{
	if(animation->frame_count >= QVF_ANIMATION_MAX_FRAMES)
		return false;
	// Compares with the room that is left instead of adding, so a very large tick count cannot
	// overflow. If 5 entries are free, a frame of 5 ticks fits and one of 6 is refused. Zero or
	// negative ticks take no room.
	if(ticks > 0 && ticks > QVF_ANIMATION_MAX_TICKS - needed_ticks(animation))
		return false;
	if(width < 0.0f || height < 0.0f)
	{
		// A negative size takes the bitmap's own, which must then exist.
		if(bitmap < 0 || bitmap >= animation->bitmaps->count || !animation->bitmaps->bitmap[bitmap])
			return false;
		// The two sizes are replaced independently: width -1 and height 40 with a bitmap of 64 by
		// 32 give a frame of 64 by 40.
		if(width < 0.0f)
			width = al_get_bitmap_width(animation->bitmaps->bitmap[bitmap]);
		if(height < 0.0f)
			height = al_get_bitmap_height(animation->bitmaps->bitmap[bitmap]);
	}
	QVF_ANIMATION_FRAME *frame = (QVF_ANIMATION_FRAME *)malloc(sizeof(QVF_ANIMATION_FRAME));
	if(!frame)
		return false;
	frame->bitmap = bitmap;
	frame->x = x;
	frame->y = y;
	frame->z = z;
	frame->width = width;
	frame->height = height;
	frame->angle = angle;
	frame->ticks = ticks;
	frame->flags = flags;
	animation->frame[animation->frame_count++] = frame;
	return qvf_animation_build_frame_list(animation);
}

bool qvf_animation_delete_frame(QVF_ANIMATION *animation, int index)
{
	if(index < 0 || index >= animation->frame_count)
		return false;
	free(animation->frame[index]);
	for(int i = index; i < animation->frame_count - 1; i++)
		animation->frame[i] = animation->frame[i + 1];
	animation->frame_count--;
	// Clears the slot that still holds a second copy of the last pointer after the move, or the
	// freed pointer if the last frame was deleted.
	animation->frame[animation->frame_count] = NULL;
	// The tick list stores frame indices, which have just shifted, so it must be rebuilt before
	// the next lookup.
	return qvf_animation_build_frame_list(animation);
}

bool qvf_animation_build_frame_list(QVF_ANIMATION *animation)
{
	// Starts over each time. Ticks of 2, 0 and 3 give the list 0, 0, 2, 2, 2 with a total of 5; a
	// frame without ticks keeps its index but never appears.
	animation->frame_list_total = 0;
	for(int i = 0; i < animation->frame_count; i++)
	{
		// Stop at the end of the list: frames past it are never shown.
		for(int t = 0; t < animation->frame[i]->ticks && animation->frame_list_total < QVF_ANIMATION_MAX_TICKS; t++)
			animation->frame_list[animation->frame_list_total++] = i;
	}
	return true;
}

QVF_ANIMATION_FRAME *qvf_animation_get_frame(QVF_ANIMATION *animation, int tick)
{
	int total = animation->frame_list_total;
	// No frame with a positive tick count: nothing is ever shown.
	if(animation->frame_count <= 0 || total <= 0)
		return NULL;
	int entry;
	// With a total of 5, tick 7 stays on the last entry, 4, when the animation plays once, and
	// otherwise wraps to entry 2.
	if(tick >= total && (animation->flags & QVF_ANIMATION_FLAG_ONCE))
		entry = total - 1;
	else
	{
		entry = tick % total;
		// The remainder of a negative number is negative or zero in C++, so tick -1 with a total
		// of 5 gives -1 and is moved to entry 4.
		if(entry < 0)
			entry += total;
	}
	return animation->frame[animation->frame_list[entry]];
}

ALLEGRO_BITMAP *qvf_animation_get_bitmap(QVF_ANIMATION *animation, int tick)
{
	QVF_ANIMATION_FRAME *frame = qvf_animation_get_frame(animation, tick);
	// The index is checked here because qvf_animation_add_frame accepts a frame of given size
	// without asking whether its bitmap exists.
	if(!frame || frame->bitmap < 0 || frame->bitmap >= animation->bitmaps->count)
		return NULL;
	return animation->bitmaps->bitmap[frame->bitmap];
}

bool qvf_add_animation_to_atlas(QVF_ATLAS *atlas, QVF_ANIMATION *animation, int type)
{
	bool ok = true;
	for(int i = 0; i < animation->bitmaps->count; i++)
	{
		// One failure does not stop the loop: the remaining bitmaps are still offered to the
		// atlas, and the result only tells that at least one was refused.
		if(!qvf_add_bitmap_to_atlas(atlas, &animation->bitmaps->bitmap[i], type))
			ok = false;
	}
	return ok;
}

// Mirror offsets and effective flags for the frame shown, relative to the first frame.
static void handle_vh_flip(
	QVF_ANIMATION *animation, QVF_ANIMATION_FRAME *frame, int flags, float *mx, float *my, int *effective)
{
	// Frames are mirrored about the middle of the first frame, so that they keep their places
	// relative to one another. With a first frame at 0 of width 100, a frame at 10 of width 20
	// gets an offset of 100 - 20 - 20 = 60 and lands at 70, as far from the right edge as it was
	// from the left.
	QVF_ANIMATION_FRAME *first = animation->frame[0];
	*mx = 0.0f;
	*my = 0.0f;
	*effective = 0;
	// Exclusive or: a frame flipped by its own flag and again by the caller comes out unflipped,
	// with no offset.
	if((frame->flags ^ flags) & QVF_ANIMATION_FRAME_FLAG_FLIP_H)
	{
		*effective |= QVF_ANIMATION_FRAME_FLAG_FLIP_H;
		*mx = 2.0f * first->x + first->width - 2.0f * frame->x - frame->width;
	}
	if((frame->flags ^ flags) & QVF_ANIMATION_FRAME_FLAG_FLIP_V)
	{
		*effective |= QVF_ANIMATION_FRAME_FLAG_FLIP_V;
		*my = 2.0f * first->y + first->height - 2.0f * frame->y - frame->height;
	}
}

// The frame and bitmap to draw at a tick, or false when there is nothing to draw.
static bool frame_to_draw(QVF_ANIMATION *animation, int tick, QVF_ANIMATION_FRAME **frame, ALLEGRO_BITMAP **bitmap)
{
	if(!animation)
		return false;
	*frame = qvf_animation_get_frame(animation, tick);
	*bitmap = qvf_animation_get_bitmap(animation, tick);
	// The size test also protects the callers that divide the frame's size by the bitmap's.
	return *frame && *bitmap && al_get_bitmap_width(*bitmap) > 0 && al_get_bitmap_height(*bitmap) > 0;
}

void qvf_draw_animation(QVF_ANIMATION *animation, ALLEGRO_COLOR color, int tick, float x, float y, float z, int flags)
{
	QVF_ANIMATION_FRAME *f;
	ALLEGRO_BITMAP *b;
	float mx, my;
	int e;
	if(!frame_to_draw(animation, tick, &f, &b))
		return;
	handle_vh_flip(animation, f, flags, &mx, &my, &e);
	qvf_draw_scaled_bitmap(b, color, x + f->x + mx, y + f->y + my, z + f->z, f->width, f->height, e);
}

void qvf_draw_scaled_animation(
	QVF_ANIMATION *animation, ALLEGRO_COLOR color, int tick, float x, float y, float z, float scale, int flags)
{
	QVF_ANIMATION_FRAME *f;
	ALLEGRO_BITMAP *b;
	float mx, my;
	int e;
	if(!frame_to_draw(animation, tick, &f, &b))
		return;
	// The scale is applied to the frame's offset and its mirror offset as well as to its size, so
	// the frames stay aligned. At scale 2 and x 100, a frame at 10 of width 20 is drawn at 120, 40
	// wide. The depth is not scaled.
	handle_vh_flip(animation, f, flags, &mx, &my, &e);
	qvf_draw_scaled_bitmap(
		b, color, x + scale * (f->x + mx), y + scale * (f->y + my), z + f->z, scale * f->width, scale * f->height, e);
}

// Draws the frame at `tick` rotated about (cx, cy); the bitmap is scaled by
// `scale`, or by the frame's own size when `frame_size` is set.
static void draw_rotated_frame(QVF_ANIMATION *animation, ALLEGRO_COLOR color, int tick, float cx, float cy, float x,
	float y, float z, float angle, bool frame_size, float scale, int flags)
{
	QVF_ANIMATION_FRAME *f;
	ALLEGRO_BITMAP *b;
	float mx, my;
	int e;
	if(!frame_to_draw(animation, tick, &f, &b))
		return;
	// Frame units per bitmap pixel: a bitmap 64 pixels wide in a frame of width 32 gives 0.5.
	float sx = f->width / al_get_bitmap_width(b);
	float sy = f->height / al_get_bitmap_height(b);
	// A frame of no width or height shows nothing, and its pivot is undefined.
	if(sx == 0.0f || sy == 0.0f)
		return;
	handle_vh_flip(animation, f, flags, &mx, &my, &e);
	// The pivot is given in frame units but the drawing call wants bitmap pixels, hence the
	// division: with sx 0.5 a pivot at 16 becomes pixel 32, less the frame's own offset.
	qvf_draw_scaled_rotated_bitmap(b, color, cx / sx - f->x, cy / sy - f->y, x + mx, y + my, z + f->z, angle,
		frame_size ? sx : scale, frame_size ? sy : scale, e);
}

void qvf_draw_rotated_scaled_animation(QVF_ANIMATION *animation, ALLEGRO_COLOR color, int tick, float cx, float cy,
	float x, float y, float z, float angle, float scale, int flags)
{
	// Here the scale applies to the bitmap's pixels, so a 64-pixel bitmap at scale 2 is 128 wide
	// before projection, whatever the frame's width. The frame's size then affects only the pivot.
	draw_rotated_frame(animation, color, tick, cx, cy, x, y, z, angle, false, scale, flags);
}

void qvf_draw_rotated_animation(QVF_ANIMATION *animation, ALLEGRO_COLOR color, int tick, float cx, float cy, float x,
	float y, float z, float angle, int flags)
{
	// The 1.0 is not used, because with frame_size set the two scales come from the frame.
	draw_rotated_frame(animation, color, tick, cx, cy, x, y, z, angle, true, 1.0f, flags);
}

void qvf_draw_scaled_rotated_animation_region(QVF_ANIMATION *animation, float rx, float ry, float rw, float rh,
	ALLEGRO_COLOR color, int tick, float cx, float cy, float x, float y, float z, float scale, float angle, int flags)
{
	QVF_ANIMATION_FRAME *f;
	ALLEGRO_BITMAP *b;
	if(!frame_to_draw(animation, tick, &f, &b))
		return;
	// The region is given in frame units too and is converted with the same factors: with sx 0.5
	// an rx of 16 starts at pixel 32.
	float sx = f->width / al_get_bitmap_width(b);
	float sy = f->height / al_get_bitmap_height(b);
	if(sx == 0.0f || sy == 0.0f)
		return;
	// The length of one unit after projection at this depth. Subtracting the projection of 0
	// removes any constant shift: results of 320.5 and 320 would give 0.5. The Allegro call below
	// knows nothing of depth, so position and size are projected here by hand.
	float p = qvf_project_x(1.0f, z) - qvf_project_x(0.0f, z);
	al_draw_tinted_scaled_rotated_bitmap_region(b, rx / sx, ry / sy, rw / sx, rh / sy, color, cx / sx - f->x,
		cy / sy - f->y, qvf_project_x(x, z), qvf_project_y(y, z), scale * sx * p, scale * sy * p, angle, flags);
}
