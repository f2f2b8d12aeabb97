import vexel.VxG;
var o = {x: 1, y: [1, 2, {z: null}], "quoted key": true};
o.x += 1;
var m = ["a" => 1, "b" => 2];
var s = switch (o.x) {
  case 1 | 2: 'small';
  case v if (v > 10): 'big';
  default: 'other';
}
try {
  throw 'boom';
} catch (e:Dynamic) {
  trace(e);
}
var n = o?.y?[0] ?? 7;
var t = Std.isOfType(o, String) ? cast(o, String) : new Array();
@:meta function ignored() {}
var bits = ~n & 0xFF ^ 1_000 >>> 2;
