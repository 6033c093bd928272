// State of the sources screens that lives for the whole run.
#pragma once

struct SourceState {};
