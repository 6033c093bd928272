// State of the line reader and the reading pass that lives for the whole run.
#pragma once

struct ReaderState {};
