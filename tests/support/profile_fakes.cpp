// A stand-in for the floating-messages module while it is merged from its own
// branch: it keeps award notices in sk_award_messages as the real one does.
#include <string.h>

#include "profile_pending.h"

SK_MESSAGE_LIST sk_award_messages;

void sk_add_message(SK_MESSAGE_LIST *list, int type, const char *text, void *font, int value)
{
	if(!list || list->count >= SK_MAX_MESSAGES)
	{
		return;
	}
	SK_MESSAGE *message = &list->message[list->count];
	memset(message, 0, sizeof(*message));
	message->type = type;
	if(type == SK_MESSAGE_TYPE_AWARD)
	{
		strncpy(message->text, text ? text : "", sizeof(message->text) - 1);
		message->x = 320;
		message->y = -30;
		message->font = font;
		message->value = value;
	}
	list->count++;
}
