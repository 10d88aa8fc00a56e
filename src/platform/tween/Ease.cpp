#include "platform/tween/Ease.h"

#include "platform/tween/QuickTween.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"
