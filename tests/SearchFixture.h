#pragma once

#include "SubstituteFixture.h"

// The search dialogs' server on the offscreen platform: the substitute with the seven
// destinations and `lots` lots after them (SearchScript::loadDestinos).
class SearchFixture : public SubstituteFixture
{
public:
    explicit SearchFixture(int lots = 0);
};
