// The vertex cache: many small primitives drawn with one al_draw_prim call.
#include "qvf/primitives.h"
#include <stdlib.h>
#include <string.h>

// The array gets its full size here, once. A size below 1 or a failed allocation gives NULL.
QVF_PRIMITIVES_CACHE *qvf_create_primitives_cache(int size)
{
	if(size < 1)
		return NULL;
	// Zeroed memory starts count at 0, so the first vertex lands at index 0.
	QVF_PRIMITIVES_CACHE *cache = (QVF_PRIMITIVES_CACHE *)calloc(1, sizeof(QVF_PRIMITIVES_CACHE));
	if(!cache)
		return NULL;
	cache->vertices = (ALLEGRO_VERTEX *)calloc((size_t)size, sizeof(ALLEGRO_VERTEX));
	if(!cache->vertices)
	{
		free(cache);
		return NULL;
	}
	cache->size = size;
	return cache;
}

void qvf_destroy_primitives_cache(QVF_PRIMITIVES_CACHE *cache)
{
	if(!cache)
		return;
	// The array goes first, since its pointer is read from the struct.
	free(cache->vertices);
	free(cache);
}

int qvf_cache_primitive(QVF_PRIMITIVES_CACHE *cache, ALLEGRO_VERTEX *vertices, int count)
{
	// count < size - cache->count is cache->count + count < size without overflow.
	if(count <= 0 || count >= cache->size - cache->count)
		return 0;
	// The vertices are copied, so the caller may reuse its array at once.
	memcpy(&cache->vertices[cache->count], vertices, (size_t)count * sizeof(ALLEGRO_VERTEX));
	cache->count += count;
	return 1;
}

int qvf_cache_vertex(
	QVF_PRIMITIVES_CACHE *cache, double x, double y, double z, ALLEGRO_COLOR colour, double u, double v)
{
	if(cache->count >= cache->size)
		return 0;
	ALLEGRO_VERTEX *vertex = &cache->vertices[cache->count];
	vertex->x = (float)x;
	vertex->y = (float)y;
	vertex->z = (float)z;
	vertex->u = (float)u;
	vertex->v = (float)v;
	vertex->color = colour;
	cache->count++;
	return 1;
}

void qvf_flush_cached_primitives(QVF_PRIMITIVES_CACHE *cache, ALLEGRO_BITMAP *texture, int type)
{
	// The end index is exclusive: a count of 12 draws vertices 0 to 11.
	if(cache->count > 0)
		al_draw_prim(cache->vertices, NULL, texture, 0, cache->count, type);
	// Only the count is reset; later vertices overwrite the old ones.
	cache->count = 0;
}
