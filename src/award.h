// Awards: ten feats a profile earns once each, tested at the moments of play
// that can bring them and announced by a notice that drops in from the top.
#ifndef SK_AWARD_H
#define SK_AWARD_H

#include "profile.h"

#define SK_AWARD_ENLIGHTENED 0x1
#define SK_AWARD_MARATHON    0x2
#define SK_AWARD_HUNDRED     0x4
#define SK_AWARD_DEDICATION  0x8
#define SK_AWARD_STRIDE      0x10
#define SK_AWARD_QUICKIE     0x20
#define SK_AWARD_LOSER       0x40
#define SK_AWARD_ALL_CLEAR   0x80
#define SK_AWARD_BIG_FAN     0x100
#define SK_AWARD_FOUL_MOUTH  0x200

// Tests one award for the profile against the first player of sk_game; when
// its rule holds and the profile lacks it, sets the bit and announces it.
void sk_award_logic(SK_PROFILE *profile, int award);

#endif
