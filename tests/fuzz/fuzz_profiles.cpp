// Feeds arbitrary bytes to the profiles loader from memory and checks that a
// table it accepts is sound, holds the stored profiles less those it dropped
// for want of a name (with a fresh GUEST first when the first was dropped),
// and survives being written and read again.
#include <allegro5/allegro.h>
#include <allegro5/allegro_memfile.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "profile.h"

static void check(const SK_PROFILES *table)
{
	if(table->count < 1 || table->count > SK_MAX_PROFILES)
	{
		abort();
	}
	for(int i = 0; i < table->count; i++)
	{
		const SK_PROFILE *profile = &table->profile[i];
		if(!memchr(profile->name, 0, sizeof(profile->name)) || profile->name[0] == 0)
		{
			abort();
		}
		if(profile->count < 0 || profile->count > profile->capacity || (profile->count && !profile->words))
		{
			abort();
		}
		for(int w = 0; w < profile->count; w++)
		{
			if(profile->words[w] < 0)
			{
				abort();
			}
		}
	}
}

// The table holds what the file counted less the dropped profiles; when the
// first one (its name at offset 20) was among them, a fresh GUEST stands in
// its place.
static void check_dropped(const SK_PROFILES *table, const uint8_t *data, int dropped)
{
	int stored = (int)(data[16] | (data[17] << 8) | (data[18] << 16) | ((uint32_t)data[19] << 24));
	bool guest_dropped = data[20] == 0;
	if(dropped < 0 || table->count != stored - dropped + (guest_dropped ? 1 : 0))
	{
		abort();
	}
	if(guest_dropped)
	{
		SK_PROFILES *fresh = sk_create_profiles();
		const SK_PROFILE *guest = &table->profile[0];
		size_t statistics = offsetof(SK_PROFILE, flags) + sizeof(int) - offsetof(SK_PROFILE, play_ticks);
		if(!fresh || memcmp(guest->name, fresh->profile[0].name, sizeof(guest->name)) != 0 || guest->count != 0
			|| memcmp(&guest->play_ticks, &fresh->profile[0].play_ticks, statistics) != 0)
		{
			abort();
		}
		sk_destroy_profiles(fresh);
	}
}

static bool same(const SK_PROFILES *a, const SK_PROFILES *b)
{
	if(a->count != b->count)
	{
		return false;
	}
	for(int i = 0; i < a->count; i++)
	{
		const SK_PROFILE *x = &a->profile[i];
		const SK_PROFILE *y = &b->profile[i];
		size_t statistics = offsetof(SK_PROFILE, flags) + sizeof(int) - offsetof(SK_PROFILE, play_ticks);
		if(memcmp(x->name, y->name, sizeof(x->name)) != 0 || x->count != y->count
			|| memcmp(&x->play_ticks, &y->play_ticks, statistics) != 0
			|| (x->count && memcmp(x->words, y->words, (size_t)x->count * sizeof(int)) != 0))
		{
			return false;
		}
	}
	return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static bool started = al_init();
	(void)started;
	if(size == 0)
	{
		return 0;
	}
	// The loader never writes; the memory file only needs a writable pointer.
	ALLEGRO_FILE *file = al_open_memfile((void *)data, (int64_t)size, "rb");
	if(!file)
	{
		return 0;
	}
	int dropped = -1;
	SK_PROFILES *table = sk_read_profiles_f(file, &dropped);
	al_fclose(file);
	if(!table)
	{
		return 0;
	}
	check(table);
	check_dropped(table, data, dropped);

	size_t length = 20;
	for(int i = 0; i < table->count; i++)
	{
		length += 804 + 4 * (size_t)table->profile[i].count;
	}
	unsigned char *buffer = (unsigned char *)malloc(length);
	file = buffer ? al_open_memfile(buffer, (int64_t)length, "wb") : NULL;
	if(!file || !sk_save_profiles_f(table, file) || al_ftell(file) != (int64_t)length)
	{
		abort();
	}
	al_fclose(file);
	file = al_open_memfile(buffer, (int64_t)length, "rb");
	SK_PROFILES *again = sk_load_profiles_f(file);
	al_fclose(file);
	if(!again || !same(table, again))
	{
		abort();
	}
	sk_destroy_profiles(again);
	sk_destroy_profiles(table);
	free(buffer);
	return 0;
}
