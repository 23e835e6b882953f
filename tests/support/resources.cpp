// Releasing the resource manager's records; see resources.h.
#include "support/resources.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "qvf/resource.h"

// Starts the Allegro add-ons that loading needs, and afterwards empties the resource manager's
// table from its last entry down.
void start_resource_addons(void)
{
	ASSERT_TRUE(al_init());
	ASSERT_TRUE(al_init_image_addon());
	ASSERT_TRUE(al_init_font_addon());
	ASSERT_TRUE(al_init_ttf_addon());
}

void release_all_resources(void)
{
	while(qvf_resources > 0)
	{
		QVF_RESOURCE *record = qvf_resource[qvf_resources - 1];
		if(*record->owner)
		{
			// A failed assertion returns from the function, so a record that cannot be destroyed
			// does not keep the loop going.
			ASSERT_TRUE(qvf_destroy_resource(*record->owner));
		}
		else
		{
			free(record);
			qvf_resource[--qvf_resources] = NULL;
		}
	}
}
