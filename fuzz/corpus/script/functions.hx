var count = 0;
final names = ['a', "b", 'c$count ${count + 1}'];
function add(a:Int, ?b:Float = 2.5):Float {
  count++;
  return a + b * 2 % 3 - (a >> 1) | 4;
}
var f = function(x) return x * x;
var g = (x, y) -> x + y;
for (i in 0...10) {
  if (i % 2 == 0) continue else if (i > 7) break;
  count += add(i);
}
while (count < 100) { count = count << 1; }
do count-- while (count > 50);
trace(f(3), g(1, 2), names[1], count);
