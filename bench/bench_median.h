// The median of a benchmark's rounds: the figure that one burst of load on
// the machine moves least.
#ifndef BENCH_MEDIAN_H
#define BENCH_MEDIAN_H

#include <algorithm>
#include <stddef.h>
#include <vector>

static inline double bench_median(std::vector<double> values)
{
	if(values.empty())
		return 0.0;
	std::sort(values.begin(), values.end());
	size_t n = values.size();
	return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

#endif
