/*
 * Sets the text padding as a share of button height: 20 high gives 5.
 */
#include "ui/TagButtonLAF.h"

float TagButtonLAF::getButtonTextPaddingRatio()
{
    return 0.25f;
}
