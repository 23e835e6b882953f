// The vertex cache: a fixed-size array of vertices that callers fill with many
// small primitives and then hand to the graphics library in one al_draw_prim
// call. It never grows. A toolkit module: the game does not use it.
//
// Order of calls: create a cache of a size, fill it with qvf_cache_primitive (a
// block of vertices, taken only while the cache's count stays below its size)
// or qvf_cache_vertex, draw everything with one qvf_flush_cached_primitives,
// which empties it, and destroy it at the end. A refused call (0) means the
// cache is full: flush and cache again. There is no file format.
//
// Example, many small squares in one call:
//
//     QVF_PRIMITIVES_CACHE *cache = qvf_create_primitives_cache(6 * 1000);
//     for(int i = 0; i < squares; i++)
//     {
//         ALLEGRO_VERTEX v[6];
//         ... two triangles of square i
//         if(!qvf_cache_primitive(cache, v, 6))
//         {
//             qvf_flush_cached_primitives(cache, NULL, ALLEGRO_PRIM_TRIANGLE_LIST);
//             qvf_cache_primitive(cache, v, 6);
//         }
//     }
//     qvf_flush_cached_primitives(cache, NULL, ALLEGRO_PRIM_TRIANGLE_LIST);
//     qvf_destroy_primitives_cache(cache);
#ifndef QVF_PRIMITIVES_H
#define QVF_PRIMITIVES_H

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

typedef struct QVF_PRIMITIVES_CACHE
{
	int size;
	ALLEGRO_VERTEX *vertices;
	int count; // vertices cached since the last flush
} QVF_PRIMITIVES_CACHE;

QVF_PRIMITIVES_CACHE *qvf_create_primitives_cache(int size);
void qvf_destroy_primitives_cache(QVF_PRIMITIVES_CACHE *cache);

// Appends `count` vertices when count > 0 and the cache's count plus `count`
// stays below its size; 0, adding nothing, otherwise.
int qvf_cache_primitive(QVF_PRIMITIVES_CACHE *cache, ALLEGRO_VERTEX *vertices, int count);
// Stores one vertex when the cache's count is below its size; else 0.
int qvf_cache_vertex(
	QVF_PRIMITIVES_CACHE *cache, double x, double y, double z, ALLEGRO_COLOR colour, double u, double v);
// Draws the cached vertices as primitives of `type` (an ALLEGRO_PRIM_TYPE) with
// `texture` (may be NULL) and empties the cache.
void qvf_flush_cached_primitives(QVF_PRIMITIVES_CACHE *cache, ALLEGRO_BITMAP *texture, int type);

#endif
