// State of the config screens that lives for the whole run.
#pragma once

struct ConfigState {};
