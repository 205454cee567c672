#pragma once
// Run-time state of the header panel and the idle tick (startup/).
struct HeaderState {};
