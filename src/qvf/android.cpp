// Platform hooks: nothing to do on this platform.
#include "qvf/android.h"

void qvf_android_support_helper(void)
{
}

void qvf_open_edit_box(void)
{
}

void qvf_show_soft_keyboard(void)
{
}
