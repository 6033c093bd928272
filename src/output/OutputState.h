// State of the output screens that lives for the whole run.
#pragma once

struct OutputState {};
