#include "SearchFixture.h"

#include "OffscreenPlatform.h"
#include "SearchScript.h"

SearchFixture::SearchFixture(int lots)
{
    OffscreenPlatform::quiet();
    SearchScript::loadDestinos(db(), lots);
}
