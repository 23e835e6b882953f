// Declarations of the floating-messages module, which is being merged from its
// own branch; award announcements need only these. This header goes away when
// that module's own header arrives.
#ifndef SK_PROFILE_PENDING_H
#define SK_PROFILE_PENDING_H

#define SK_MESSAGE_TYPE_BANNER 0
#define SK_MESSAGE_TYPE_AWARD  1
#define SK_MESSAGE_TYPE_WORD   2
#define SK_MESSAGE_TYPE_POINTS 3

#define SK_MAX_MESSAGES 16

typedef struct SK_MESSAGE
{
	int type;
	char text[64];
	float x, y;
	float spare;
	float vx;
	int spare_int[2];
	int ticks;
	void *font;
	int state;
	int value;
} SK_MESSAGE;

typedef struct SK_MESSAGE_LIST
{
	SK_MESSAGE message[SK_MAX_MESSAGES];
	int count;
} SK_MESSAGE_LIST;

extern SK_MESSAGE_LIST sk_award_messages;

void sk_add_message(SK_MESSAGE_LIST *list, int type, const char *text, void *font, int value);

#endif
