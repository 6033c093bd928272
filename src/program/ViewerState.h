// State of the viewer screens that lives for the whole run.
#pragma once

struct ViewerState {};
