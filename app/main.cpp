#include "app/SkyquillApp.h"

wxIMPLEMENT_APP(SkyquillApp);
