// State of the browser screens that lives for the whole run.
#pragma once

struct BrowserState {};
