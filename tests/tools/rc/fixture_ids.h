// Names for the resource compiler's fixture script.
#pragma once
#define FIX_CURSOR 130
#define FIX_ICON 2
