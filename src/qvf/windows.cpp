// The window icon and Latin-1 to UTF-8 conversion.
#include "qvf/windows.h"
#include "qvf/globals.h"
#include "qvf/safe_file.h"

// The platform has no icon resources in the program itself: every icon name
// maps to the one picture of the data tree.
void qvf_set_windows_icon(const char *resource_name)
{
	ALLEGRO_STATE state;
	ALLEGRO_BITMAP *icon;

	(void)resource_name;
	if(!qvf_display)
		return;
	al_store_state(&state, ALLEGRO_STATE_NEW_BITMAP_PARAMETERS);
	al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
	icon = qvf_load_picture(QVF_ICON_FILE);
	al_restore_state(&state);
	if(!icon)
		return;
	al_set_display_icon(qvf_display, icon);
	al_destroy_bitmap(icon);
}

// A short buffer ends after the last character that fits whole, so the result
// is always valid UTF-8.
char *qvf_windows_text_to_utf8(const char *text, char *buffer, int size)
{
	int length = 0;

	if(!text || !buffer || size <= 0)
		return buffer;
	for(const unsigned char *p = (const unsigned char *)text; *p; p++)
	{
		int needed = *p < 0x80 ? 1 : 2;

		if(length + needed > size - 1)
			break;
		if(needed == 1)
			buffer[length++] = (char)*p;
		else
		{
			buffer[length++] = (char)(0xC0 | (*p >> 6));
			buffer[length++] = (char)(0x80 | (*p & 0x3F));
		}
	}
	buffer[length] = '\0';
	buffer[size - 1] = '\0';
	return buffer;
}
